#include "platform/forms/FormLoader.h"

#include <algorithm>
#include <set>

const TEventHandler* TPublishedMethods::Find(const std::string& name) const {
    const auto method = FMethods.find(name);
    return method == FMethods.end() ? nullptr : &method->second;
}

void TPublishedMethods::Add(const std::string& name, TEventHandler handler) {
    if (!FMethods.emplace(name, std::move(handler)).second) throw Exception("Handler " + name + " is published twice");
}

namespace {

class TLoader {
public:
    TLoader(const TFormSchema& schema, const TClassSchema& form, TComponentFactory& factory,
            const TPublishedMethods& methods)
        : FSchema(schema), FForm(form), FFactory(factory), FMethods(methods) {}

    void Fill(const TFormComponent& stored, const TClassSchema& cls, TComponent& target) {
        if (!stored.Name.empty() && !FNames.insert(stored.Name).second)
            throw EReadError("A component named " + stored.Name + " already exists");
        target.SetName(stored.Name);
        for (const TFormProperty& property : stored.Properties) Apply(stored, cls, property, target);
        for (const TFormComponent& child : stored.Children) {
            const TClassSchema* childClass = FSchema.FindClass(child.ClassName);
            if (!childClass) throw EReadError("Class " + child.ClassName + " not found");
            TComponent* created = FFactory.CreateComponent(child.ClassName, child.Name, target);
            if (!created) throw EReadError(FForm.Name + " creates no component of class " + child.ClassName);
            Fill(child, *childClass, *created);
        }
    }

private:
    void Apply(const TFormComponent& stored, const TClassSchema& cls, const TFormProperty& property,
               TComponent& target) {
        const auto fail = [&](const std::string& why) {
            throw EReadError("Error reading " + stored.Name + "." + property.Name + ": " + why);
        };
        if (std::string why = FSchema.PropertyError(cls, FForm, property); !why.empty()) fail(why);
        bool kept = false;
        if (FSchema.FindProperty(cls, property.Name)->Kind == TPropertyKind::Event)
            kept = target.SetStoredEvent(property.Name, *FMethods.Find(property.Value.Text));
        else
            kept = target.SetStoredProperty(property.Name, property.Value);
        if (!kept) fail(cls.Name + " does not keep this property");
    }

    const TFormSchema& FSchema;
    const TClassSchema& FForm;
    TComponentFactory& FFactory;
    const TPublishedMethods& FMethods;
    std::set<std::string> FNames;
};

// The form publishes exactly the handlers that its schema declares, each of
// the declared kind, so that every handler the schema lets a stream name is there.
void CheckPublished(const TClassSchema& form, const TPublishedMethods& methods) {
    for (const THandlerSchema& declared : form.Handlers) {
        const TEventHandler* method = methods.Find(declared.Name);
        if (!method) throw EReadError(form.Name + " does not publish " + declared.Name);
        if (KindOf(*method) != declared.Kind)
            throw EReadError(form.Name + "." + declared.Name + " is not a " + EventKindName(declared.Kind));
    }
    for (const auto& published : methods.All()) {
        const std::string& name = published.first;
        if (std::none_of(form.Handlers.begin(), form.Handlers.end(),
                         [&](const THandlerSchema& h) { return h.Name == name; }))
            throw EReadError(form.Name + " publishes " + name + ", which its schema does not declare");
    }
}

}  // namespace

void LoadForm(const std::uint8_t* data, std::size_t size, const std::string& formClass, TComponent& form,
              TComponentFactory& factory, const TPublishedMethods& methods, const TFormSchema& schema) {
    const TClassSchema* formSchema = schema.FindClass(formClass);
    if (!formSchema || !formSchema->IsForm) throw EReadError("Class " + formClass + " is not a form class");
    CheckPublished(*formSchema, methods);
    const TFormComponent root = ReadFormStream(data, size);
    if (root.ClassName != formClass) throw EReadError("The stream holds a " + root.ClassName + ", not a " + formClass);
    TLoader(schema, *formSchema, factory, methods).Fill(root, *formSchema, form);
}
