#pragma once
// What a stored form may hold: the component classes with their stored
// properties and events, and for each form class the handlers that it
// publishes. The form compiler checks the readable descriptions against it at
// build time; the loader checks every stream against it again at run time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/Events.h"
#include "platform/forms/FormStream.h"

enum class TPropertyKind {
    Integer,  // 8, 16 or 32 bits
    Boolean,
    Text,         // any of the text tags
    Enumeration,  // an identifier among Names
    Color,        // a colour identifier of the schema, or an integer
    Set,          // identifiers among Names
    Float,        // extended
    Binary,
    TextList,  // a list of texts
    Event,     // the identifier of a published handler
};

struct TPropertySchema {
    std::string Name;  // "Caption"; a nested object's property as "Font.Name"
    TPropertyKind Kind;
    std::vector<std::string> Names;         // Enumeration, Set
    TEventKind Event = TEventKind::Notify;  // Event
};

struct THandlerSchema {
    std::string Name;
    TEventKind Kind;
};

struct TClassSchema {
    std::string Name;
    std::string Parent;  // empty at the root of the hierarchy; properties are inherited
    std::vector<TPropertySchema> Properties;
    // A form class may be the root of a stream; it publishes exactly these handlers.
    bool IsForm = false;
    std::vector<THandlerSchema> Handlers;
};

struct TColorName {
    std::string Name;
    std::uint32_t Value;
};

struct TFormSchema {
    std::vector<TClassSchema> Classes;
    std::vector<TColorName> Colors;

    // nullptr when unknown (names compare exactly, as the form class's do).
    const TClassSchema* FindClass(std::string_view name) const;
    // Looked up along the class's parents; nullptr when no class declares it.
    const TPropertySchema* FindProperty(const TClassSchema& cls, std::string_view name) const;
    const TColorName* FindColor(std::string_view name) const;
    const THandlerSchema* FindHandler(const TClassSchema& form, std::string_view name) const;

    // Empty when the value may be stored for the property, else why not
    // ("expects an integer", "bsFoo is not one of bsNone, ...").
    std::string Mismatch(const TPropertySchema& property, const TFormValue& value) const;
    // Empty when a component of class cls in a form of class form may store
    // the property, else why not: an unknown name, a value of the wrong kind,
    // an event naming a handler that the form does not publish or one of
    // another signature.
    std::string PropertyError(const TClassSchema& cls, const TClassSchema& form, const TFormProperty& property) const;
};

const char* EventKindName(TEventKind kind);

// The classes of our two forms and their controls.
const TFormSchema& ProgramFormSchema();

// A Color property's value as a colour number 0x00BBGGRR (system colours
// with the high byte set, as the schema lists them).
std::uint32_t ColorValue(const TFormSchema& schema, const TFormValue& value);
