// backup_bench DIR FILE...: backs up each song file FILE from a program folder under DIR to a
// fixed drive folder and restores it, through the real passes on real files, and sets the
// times beside zlib's own compress of the same bytes and a cp of the file in the same run.
// Memory is the peak resident size of the process that ran the pass.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/posix_volume.h"
#include "safe/backup/backup_pass.h"
#include "safe/backup/restore_pass.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Answers Yes and OK, takes the first backup file, and remembers whether the run succeeded.
class QuietDialogue : public safe::Dialogue {
 public:
  safe::Answer Show(const safe::Message& m) override {
    if (m.caption == "Success!") succeeded = true;
    if (m.caption != "Success!" && m.caption != "Restore Data?") {
      std::fprintf(stderr, "  %s: %s\n", m.caption.c_str(), m.text.c_str());
    }
    return m.buttons == safe::Buttons::kYesNo || m.buttons == safe::Buttons::kYesNoDefaultNo
               ? safe::Answer::kYes
               : safe::Answer::kOk;
  }
  void SetStatus(const std::string&) override {}
  void SetProgress(unsigned) override {}
  void Pump() override {}
  std::string ChooseBackupFile(const std::string&, const std::vector<std::string>& n) override {
    return n.front();
  }
  void SetBusy(bool) override {}
  bool succeeded = false;
};

struct Run {
  double seconds = 0;
  double peakMb = 0;
  bool ok = false;
};

// Runs one pass in a child process, so that its peak memory is its own.
template <typename Pass>
Run InChild(Pass pass) {
  auto start = Clock::now();
  pid_t child = fork();
  if (child == 0) _exit(pass() ? 0 : 1);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  Run run;
  run.seconds = Seconds(start);
  run.peakMb = usage.ru_maxrss / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

double TimeCompress(const std::string& path) {
  std::vector<char> bytes = ReadFile(path);
  std::vector<Bytef> out(compressBound(bytes.size()));
  uLongf size = out.size();
  auto start = Clock::now();
  compress(out.data(), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
  return Seconds(start);
}

double TimeCopy(const std::string& from, const std::string& to) {
  auto start = Clock::now();
  std::string command = "cp --reflink=never '" + from + "' '" + to + "'";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cp failed\n");
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: backup_bench DIR SONGFILE...\n");
    return 2;
  }
#ifndef NDEBUG
  std::printf("warning: built without optimisation\n");
#endif
  const std::string root = argv[1];
  bench::PosixVolume volume(root);
  std::system(("mkdir -p '" + root + "/C/VORLAN'").c_str());
  const std::string program = "C:\\VORLAN\\";
  const std::string dat = volume.Native(program + "VORLAN.DAT");
  for (int i = 2; i < argc; ++i) {
    struct stat st;
    if (stat(argv[i], &st) != 0) {
      std::fprintf(stderr, "no file %s\n", argv[i]);
      return 1;
    }
    const double mb = st.st_size / 1048576.0;
    std::system(("rm -f '" + root + "'/C/VORLAN*.BKP").c_str());
    // Each timed step starts with nothing waiting to be written, so that no step pays for the
    // write-back of the one before it.
    sync();
    const double copy = TimeCopy(argv[i], dat);
    std::ofstream(volume.Native(program + "VORLAN.INI")) << "[Settings]\r\nCountry=GB\r\n";
    const double zlib = TimeCompress(dat);

    QuietDialogue ui;
    safe::SafeSession session{volume,  ui,
                              program, program + "DATA\\",
                              "C:",    [] { return safe::LocalTime{2006, 1, 23, 12, 0, 0, 0}; }};
    sync();
    Run backup = InChild([&] {
      safe::RunBackup(session);
      return ui.succeeded;
    });
    std::system(("cp --reflink=never '" + dat + "' '" + dat + ".orig'").c_str());
    std::ofstream(dat, std::ios::trunc) << "changed";
    sync();
    Run restore = InChild([&] {
      safe::RunRestore(session);
      return ui.succeeded;
    });
    bool same = ReadFile(dat) == ReadFile(dat + ".orig");
    std::remove((dat + ".orig").c_str());

    std::printf("%s: %.1f MB song file\n", argv[i], mb);
    std::printf("  cp %.3f s, zlib compress %.3f s\n", copy, zlib);
    std::printf(
        "  backup  %.3f s = %.2f x (compress + cp), %.2f x cp; peak %.0f MB = %.2f x file%s\n",
        backup.seconds, backup.seconds / (zlib + copy), backup.seconds / copy, backup.peakMb,
        backup.peakMb / mb, backup.ok ? "" : " FAILED");
    std::printf(
        "  restore %.3f s = %.2f x (compress + cp), %.2f x cp; peak %.0f MB = %.2f x file%s%s\n",
        restore.seconds, restore.seconds / (zlib + copy), restore.seconds / copy, restore.peakMb,
        restore.peakMb / mb, restore.ok ? "" : " FAILED", same ? "" : " RESTORED FILE DIFFERS");
  }
  return 0;
}
