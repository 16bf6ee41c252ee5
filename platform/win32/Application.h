#pragma once
// The application object: COM for the main thread, the title, the forms with
// the main window, the message loop and the two error reports.
#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

class TCustomForm;

class TApplication {
public:
    TApplication();
    // Halt's part: destroys the forms, then leaves COM.
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Initialises COM, apartment-threaded, for the main thread.
    void Initialize();

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title);

    // Takes the form; the first form created this way becomes the main window.
    template <class Form, class... Args>
    Form* CreateForm(Args&&... args) {
        auto form = std::make_unique<Form>(std::forward<Args>(args)...);
        Form* raw = form.get();
        AddForm(std::move(form));
        return raw;
    }
    TCustomForm* MainForm() const { return FMainForm; }

    // Without a main window returns at once; otherwise shows it and dispatches
    // messages until Terminate or until the main window is gone.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Dispatches the messages waiting in the queue, then returns.
    void ProcessMessages();

    // The standard report of an error inside an event handler: a message box
    // with the text (a period added when it has none) titled with the title.
    void HandleException(const std::exception& error) const;
    // The last-resort report of an error escaping the start-up.
    void ShowLastResortError(const std::exception& error) const;

    // Called by the main form when its window is destroyed.
    void MainWindowDestroyed();

private:
    void AddForm(std::unique_ptr<TCustomForm> form);
    bool HandleMessage(MSG& msg);

    std::string FTitle;
    std::vector<std::unique_ptr<TCustomForm>> FForms;
    TCustomForm* FMainForm = nullptr;
    bool FComInitialized = false;
    bool FTerminated = false;
};

// The process's application object; it exists while the entry routine runs.
extern TApplication* Application;
