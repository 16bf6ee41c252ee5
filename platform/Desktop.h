#pragma once
// Desktop services that the dialog and its controls call, bound per platform
// (platform/win32 for Windows, platform/memory records them for the native
// tests).
#include <exception>
#include <string>

#include "platform/Canvas.h"

// A system colour by the system's element number (COLOR_BTNSHADOW and so on).
constexpr int kColorBtnShadow = 16;
constexpr int kColorBtnHighlight = 20;
TColor SystemColour(int element);

// The system's default sound for a refused input.
void Beep();

// Opens the document or address with the user's default program (the
// shell's "open"); a failure is ignored.
void ShellOpen(const std::string& target);

// The application's standard report of an error inside an event handler.
void ShowErrorReport(const std::exception& error);
// Whether a standard error report is up, waiting for its answer.
bool ErrorReportShown();

// Ends the application's message loop once the messages posted before it
// are handled (TApplication.Terminate).
void TerminateApplication();

// Handles every message waiting in the queue, so that a changed control
// repaints before a long task.
void ProcessMessages();
