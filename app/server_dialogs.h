// The small windows of a server catalogue at start-up: the Connect box that asks for the
// password when none is remembered, and the box that says why the server could not be reached
// and offers to try again, open Setup, or quit.
#pragma once
#include <windows.h>

#include <string>

// Control ids of the two boxes.
enum ServerDialogId : int {
  kIdConnectWhere = 200,  // "Connect to SERVER, database NAME"
  kIdConnectUserLabel = 205,
  kIdConnectPassword = 210,
  kIdConnectFailedText = 220,
  kIdTryAgain = 230,
  kIdOpenSetup = 240,
  kIdQuit = 250,
};

// Asks for the password of `user` on `where`. False when the user cancelled.
bool AskServerPassword(HWND owner, const std::string& where, const std::string& user,
                       std::string& password);

enum class ConnectChoice { kTryAgain, kSetup, kQuit };

// Shows `message` in the "Cannot Connect" box and returns the user's choice (Esc quits).
ConnectChoice AskAfterConnectFailure(HWND owner, const std::string& message);
