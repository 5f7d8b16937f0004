// A dialogue for tests: answers message boxes from handlers keyed by caption and records
// everything shown, so whole backups and restores run without a window.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "safe/backup/dialogue.h"

namespace safe {

// Answers message boxes by caption and records everything shown. A question with no handler
// is a test failure (when strict) and gets the answer that stops: Cancel, No or Abort.
class ScriptedDialogue : public Dialogue {
 public:
  using Handler = std::function<Answer(const Message&)>;
  std::map<std::string, Handler> on;  // by caption
  std::vector<Message> shown;
  std::vector<std::string> statuses;
  std::vector<unsigned> progress;
  std::string choice;  // the chooser's pick; empty cancels
  std::vector<std::string> offered;
  bool strict = true;
  bool busy = false;

  Answer Show(const Message& message) override {
    shown.push_back(message);
    if (auto handler = on.find(message.caption); handler != on.end()) {
      return handler->second(message);
    }
    switch (message.buttons) {
      case Buttons::kOk: return Answer::kOk;
      case Buttons::kOkCancel:
        if (strict) ADD_FAILURE() << "unanswered: " << message.caption << " / " << message.text;
        return Answer::kCancel;
      case Buttons::kYesNo:
      case Buttons::kYesNoDefaultNo:
        if (strict) ADD_FAILURE() << "unanswered: " << message.caption << " / " << message.text;
        return Answer::kNo;
      case Buttons::kAbortRetryIgnore:
        if (strict) ADD_FAILURE() << "unanswered: " << message.caption << " / " << message.text;
        return Answer::kAbort;
    }
    return Answer::kCancel;
  }
  void SetStatus(const std::string& text) override { statuses.push_back(text); }
  void SetProgress(unsigned percent) override { progress.push_back(percent); }
  void Pump() override {}
  std::string ChooseBackupFile(const std::string&, const std::vector<std::string>& names) override {
    offered = names;
    return choice;
  }
  void SetBusy(bool on) override { busy = on; }

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const Message& m : shown) captions.push_back(m.caption);
    return captions;
  }
  bool Saw(const std::string& caption) const {
    for (const Message& m : shown) {
      if (m.caption == caption) return true;
    }
    return false;
  }
  const Message* Find(const std::string& caption) const {
    for (const Message& m : shown) {
      if (m.caption == caption) return &m;
    }
    return nullptr;
  }
  void Reply(const std::string& caption, safe::Answer answer) {
    on[caption] = [answer](const Message&) { return answer; };
  }
};

}  // namespace safe
