#pragma once
// Creates a form's components from its stored stream and binds each stored
// event to the form's published handler of that name.
//
// A form class plugs in with three things:
//   - it derives from TComponent (through TForm) and keeps the
//     stored properties of its own class in SetStoredProperty/SetStoredEvent;
//   - a TComponentFactory that makes its components by class name, owns them
//     (typically as the published fields the stream names) and returns them;
//   - its TPublishedMethods, bound to the form object:
//       TPublishedMethods(*this, {Published("FormCreate", &Tfrm_ssView::FormCreate), ...})
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/Component.h"
#include "platform/forms/Events.h"
#include "platform/forms/FormSchema.h"

class TComponentFactory {
public:
    virtual ~TComponentFactory() = default;
    // A component of the class for the stored component `name` inside
    // `parent`, owned by the form; nullptr when the form makes no such class.
    virtual TComponent* CreateComponent(const std::string& className, const std::string& name, TComponent& parent) = 0;
};

template <class Form>
struct TPublishedMethod {
    std::string Name;
    std::function<TEventHandler(Form&)> Bind;
};

// A published handler: a member function taking the sender and the
// arguments of one event kind; another signature does not compile.
template <class Form, class... Args>
TPublishedMethod<Form> Published(std::string name, void (Form::*method)(TComponent&, Args...)) {
    return {std::move(name), [method](Form& form) -> TEventHandler {
                return std::function<void(TComponent&, Args...)>([&form, method](TComponent& sender, Args... args) {
                    (form.*method)(sender, std::forward<Args>(args)...);
                });
            }};
}

// A published handler stored as the event type Handler, for an event kind
// whose signature another kind shares.
template <class Handler, class Form, class... Args>
TPublishedMethod<Form> PublishedAs(std::string name, void (Form::*method)(TComponent&, Args...)) {
    return {std::move(name), [method](Form& form) -> TEventHandler {
                return TEventHandler(std::in_place_type<Handler>, [&form, method](TComponent& sender, Args... args) {
                    (form.*method)(sender, std::forward<Args>(args)...);
                });
            }};
}

// The handlers of one form object by name.
class TPublishedMethods {
public:
    template <class Form>
    TPublishedMethods(Form& form, const std::vector<TPublishedMethod<Form>>& methods) {
        for (const TPublishedMethod<Form>& method : methods) Add(method.Name, method.Bind(form));
    }

    const TEventHandler* Find(const std::string& name) const;
    const std::map<std::string, TEventHandler>& All() const { return FMethods; }

private:
    void Add(const std::string& name, TEventHandler handler);

    std::map<std::string, TEventHandler> FMethods;
};

// Reads the stream and applies it to `form`, whose class is `formClass`:
// the root's properties and events to the form, then each child created by
// the factory and filled, in stored order. The stream is untrusted: a bad
// layout, a class, property or handler that the schema or the form does not
// know, a value of the wrong kind or a name used twice raises EReadError,
// as does a form whose published handlers differ from the schema's.
void LoadForm(const std::uint8_t* data, std::size_t size, const std::string& formClass, TComponent& form,
              TComponentFactory& factory, const TPublishedMethods& methods,
              const TFormSchema& schema = ProgramFormSchema());
