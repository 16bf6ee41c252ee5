#pragma once
// The base of everything a stored form creates or fills: the form itself and
// each of its components. The loader hands each one its stored properties
// and bound events by name; a component keeps those it knows.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "platform/forms/Events.h"
#include "platform/forms/FormStream.h"

class TComponent {
public:
    virtual ~TComponent() = default;

    const std::string& Name() const { return FName; }
    void SetName(std::string name) { FName = std::move(name); }
    std::int32_t Tag() const { return FTag; }
    void SetTag(std::int32_t tag) { FTag = tag; }

    // The value has been checked against the schema's kind for the name.
    // False when this component keeps no property of that name.
    virtual bool SetStoredProperty(const std::string& name, const TFormValue& value);
    virtual bool SetStoredEvent(const std::string& name, const TEventHandler& handler);

private:
    std::string FName;
    std::int32_t FTag = 0;
};

// A class's stored properties (or, with TEventHandler for Value, its events)
// as a table of setters, for SetStoredProperty and SetStoredEvent:
//   static const TStoredSetters<TTimer> setters{{"Interval", [](TTimer& t, const TFormValue& v) {...}}};
//   return setters.Apply(*this, name, value) || TComponent::SetStoredProperty(name, value);
template <class C, class Value = TFormValue>
class TStoredSetters {
public:
    using Setter = std::function<void(C&, const Value&)>;
    TStoredSetters(std::initializer_list<std::pair<const std::string, Setter>> setters) : FSetters(setters) {}

    bool Apply(C& component, const std::string& name, const Value& value) const {
        const auto setter = FSetters.find(name);
        if (setter == FSetters.end()) return false;
        setter->second(component, value);
        return true;
    }

private:
    std::map<std::string, Setter> FSetters;
};
