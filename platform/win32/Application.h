#pragma once
// The application object: COM for the main thread, the title, the forms with
// the main window, the message loop and the two error reports.
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/Form.h"
#include "platform/win32/Handles.h"

class TApplication : public TFormOwner {
public:
    TApplication();
    // Halt's part: destroys the forms, then leaves COM.
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Initialises COM, apartment-threaded, for the main thread.
    void Initialize();

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title);

    // Takes the form, which gets this application as its owner and then the
    // arguments; the first form created this way becomes the main window.
    template <class Form, class... Args>
    Form* CreateForm(Args&&... args) {
        auto form = std::make_unique<Form>(*this, std::forward<Args>(args)...);
        Form* raw = form.get();
        AddForm(std::move(form));
        return raw;
    }
    TCustomForm* MainForm() const { return FMainForm; }

    // Without a main window returns at once; otherwise shows it and dispatches
    // messages until Terminate or until the main window is gone. A Halt inside
    // a handler ends the loop too, and is raised again here with its code.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Dispatches the messages waiting in the queue, then returns (or raises
    // the Halt of a handler, as Run does).
    void ProcessMessages();

    // The standard report of an error inside an event handler: a message box
    // with the text (a period added when it has none) titled with the title.
    // Each report's box runs a message loop of its own until it is answered.
    void HandleException(const std::exception& error) const override;
    // Whether a box of the standard report is up.
    bool ErrorReportShown() const { return FReportsShown > 0; }
    // The last-resort report of an error escaping the start-up.
    void ShowLastResortError(const std::exception& error) const;

    void HaltFromHandler(int exitCode) override;
    // The main form's window gone ends the message loop.
    void FormDestroyed(const TCustomForm& form) override;

private:
    void AddForm(std::unique_ptr<TCustomForm> form);
    bool HandleMessage(MSG& msg);
    void RaisePendingHalt();

    std::string FTitle;
    std::vector<std::unique_ptr<TCustomForm>> FForms;
    TCustomForm* FMainForm = nullptr;
    win32::ComApartment FCom;
    bool FTerminated = false;
    mutable int FReportsShown = 0;
    std::optional<int> FPendingHalt;
};

// The process's application object; it exists while the entry routine runs.
extern TApplication* Application;
