#include "platform/forms/FormSchema.h"

#include <algorithm>
#include <limits>

namespace {

using K = TPropertyKind;

TPropertySchema Property(std::string name, TPropertyKind kind, std::vector<std::string> names = {}) {
    return {std::move(name), kind, std::move(names), TEventKind::Notify};
}
TPropertySchema Event(std::string name, TEventKind kind) { return {std::move(name), K::Event, {}, kind}; }
TClassSchema Class(std::string name, std::string parent, std::vector<TPropertySchema> properties) {
    return {std::move(name), std::move(parent), std::move(properties), false, {}};
}
TClassSchema FormClass(std::string name, std::string parent, std::vector<TPropertySchema> properties,
                       std::vector<THandlerSchema> handlers) {
    return {std::move(name), std::move(parent), std::move(properties), true, std::move(handlers)};
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

bool Among(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool Fits32(const TFormValue& value) {
    return value.IsInteger() && value.Integer >= std::numeric_limits<std::int32_t>::min() &&
           value.Integer <= std::numeric_limits<std::int32_t>::max();
}

// The page control's two tab styles, each the same set of settings.
std::vector<TPropertySchema> TabStyleProperties() {
    std::vector<TPropertySchema> properties{Property("TabPosition", K::Enumeration, {"tpBottom"})};
    for (const std::string style : {"TabStyle.", "TabSelectedStyle."}) {
        properties.push_back(Property(style + "Borders", K::Set, {"fsdLeft", "fsdTop", "fsdRight", "fsdBottom"}));
        properties.push_back(Property(style + "BackgrColor", K::Color));
        properties.push_back(Property(style + "Gradient.Active", K::Boolean));
        properties.push_back(Property(style + "Gradient.Orientation", K::Enumeration, {"fgdHorizontal"}));
        properties.push_back(Property(style + "Gradient.FromColor", K::Color));
        properties.push_back(Property(style + "Gradient.ToColor", K::Color));
        properties.push_back(Property(style + "Font.Color", K::Color));
        properties.push_back(Property(style + "Font.Height", K::Integer));
        properties.push_back(Property(style + "Font.Name", K::Text));
        properties.push_back(Property(style + "Font.Style", K::Set, {"fsBold", "fsItalic", "fsUnderline"}));
        properties.push_back(Property(style + "TextStyle", K::Enumeration, {"fstNone", "fstShadow"}));
        properties.push_back(Property(style + "CaptionHAlign", K::Enumeration, {"fhaCenter"}));
    }
    return properties;
}

TFormSchema MakeProgramSchema() {
    TFormSchema schema;
    schema.Classes = {
        Class("TComponent", "", {Property("Tag", K::Integer)}),
        Class(
            "TControl", "TComponent",
            {Property("Left", K::Integer), Property("Top", K::Integer), Property("Width", K::Integer),
             Property("Height", K::Integer), Property("Color", K::Color), Property("Enabled", K::Boolean),
             Property("Visible", K::Boolean), Property("Caption", K::Text),
             Property("Cursor", K::Enumeration, {"crDefault", "crHandPoint"}), Property("Font.Color", K::Color),
             Property("Font.Height", K::Integer), Property("Font.Name", K::Text),
             Property("Font.Style", K::Set, {"fsBold", "fsItalic", "fsUnderline"}), Property("ParentColor", K::Boolean),
             Property("ParentFont", K::Boolean), Event("OnClick", TEventKind::Notify)}),
        // What every form class keeps; each adds its own below, and a stream
        // may store only what its form's class has.
        Class("TForm", "TComponent",
              {Property("Left", K::Integer), Property("Top", K::Integer), Property("Width", K::Integer),
               Property("Height", K::Integer), Property("Visible", K::Boolean),
               Property("BorderStyle", K::Enumeration,
                        {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}),
               Property("Caption", K::Text), Property("ClientHeight", K::Integer), Property("ClientWidth", K::Integer),
               Property("Color", K::Color), Property("OldCreateOrder", K::Boolean),
               Property("Position", K::Enumeration,
                        {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                         "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"}),
               Event("OnCreate", TEventKind::Notify), Event("OnDestroy", TEventKind::Notify)}),
        Class(
            "TTimer", "TComponent",
            {Property("Enabled", K::Boolean), Property("Interval", K::Integer), Event("OnTimer", TEventKind::Notify)}),
        // The configuration dialog's controls.
        Class("TWinControl", "TControl", {Property("TabStop", K::Boolean)}),
        Class("TImage", "TControl", {Property("Picture.Data", K::Binary)}),
        Class("TLabel", "TControl",
              {Property("AutoSize", K::Boolean), Property("Layout", K::Enumeration, {"tlTop", "tlCenter"}),
               Property("Transparent", K::Boolean)}),
        Class("TLabel3D", "TControl",
              {Property("Alignment", K::Enumeration, {"taCenter"}), Property("Shift", K::Integer),
               Property("Style3D", K::Enumeration, {"tsRaised"})}),
        Class("TShape", "TControl",
              {Property("Brush.Color", K::Color), Property("Pen.Style", K::Enumeration, {"psClear"})}),
        Class("TTransShape", "TControl", {}),
        Class("TScrollBox", "TWinControl", {Property("BorderStyle", K::Enumeration, {"bsSingle"})}),
        Class("TTabSheet", "TWinControl", {}),
        Class("TJvgPageControl", "TWinControl", TabStyleProperties()),
        Class("TGroupBox", "TWinControl", {}),
        Class("TALButton", "TWinControl", {Property("Cancel", K::Boolean), Event("OnPaint", TEventKind::AlPaint)}),
        Class("TALRadioButton", "TWinControl", {Property("Checked", K::Boolean), Property("MarkColor", K::Color)}),
        Class("TSpinEdit", "TWinControl",
              {Property("MaxLength", K::Integer), Property("MaxValue", K::Integer), Property("MinValue", K::Integer),
               Property("Value", K::Integer)}),
        Class("TDKLanguageController", "TComponent", {Property("LangData", K::Binary)}),
        FormClass(
            "TfrmConfig", "TForm",
            {Property("Font.Color", K::Color), Property("Font.Height", K::Integer), Property("Font.Name", K::Text),
             Property("Font.Style", K::Set, {"fsBold", "fsItalic", "fsUnderline"}), Property("Icon.Data", K::Binary),
             Property("PixelsPerInch", K::Integer)},
            {{"FormCreate", TEventKind::Notify},
             {"FormDestroy", TEventKind::Notify},
             {"prSelectImage", TEventKind::Notify},
             {"btnSetWallpaperClick", TEventKind::Notify},
             {"radEnlishClick", TEventKind::Notify},
             {"radSpanishClick", TEventKind::Notify},
             {"btnAceptClick", TEventKind::Notify},
             {"btnCancelClick", TEventKind::Notify},
             {"lblWebLinkClick", TEventKind::Notify},
             {"btnSetWallpaperPaint", TEventKind::AlPaint},
             {"prButtonsPainting", TEventKind::AlPaint}}),
        FormClass("Tfrm_ssView", "TForm",
                  {Event("OnActivate", TEventKind::Notify), Event("OnDeactivate", TEventKind::Notify),
                   Event("OnCloseQuery", TEventKind::CloseQuery), Event("OnKeyPress", TEventKind::KeyPress),
                   Event("OnMouseDown", TEventKind::Mouse), Event("OnMouseMove", TEventKind::MouseMove),
                   Event("OnPaint", TEventKind::Notify)},
                  {{"FormActivate", TEventKind::Notify},
                   {"FormDeactivate", TEventKind::Notify},
                   {"FormCloseQuery", TEventKind::CloseQuery},
                   {"FormCreate", TEventKind::Notify},
                   {"FormDestroy", TEventKind::Notify},
                   {"FormKeyPress", TEventKind::KeyPress},
                   {"FormMouseDown", TEventKind::Mouse},
                   {"FormMouseMove", TEventKind::MouseMove},
                   {"FormPaint", TEventKind::Notify},
                   {"tmrEsperaTimer", TEventKind::Notify}}),
    };
    // System colours carry the element's index with the high byte set.
    schema.Colors = {
        {"clBlack", 0x000000},          {"clMaroon", 0x000080},
        {"clGreen", 0x008000},          {"clOlive", 0x008080},
        {"clNavy", 0x800000},           {"clPurple", 0x800080},
        {"clTeal", 0x808000},           {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},         {"clRed", 0x0000FF},
        {"clLime", 0x00FF00},           {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},           {"clFuchsia", 0xFF00FF},
        {"clAqua", 0xFFFF00},           {"clWhite", 0xFFFFFF},
        {"clWindow", 0xFF000005},       {"clWindowText", 0xFF000008},
        {"clHighlight", 0xFF00000D},    {"clHighlightText", 0xFF00000E},
        {"clBtnFace", 0xFF00000F},      {"clGrayText", 0xFF000011},
        {"clBtnText", 0xFF000012},      {"clBtnShadow", 0xFF000010},
        {"clBtnHighlight", 0xFF000014},
    };
    return schema;
}

}  // namespace

const TClassSchema* TFormSchema::FindClass(std::string_view name) const {
    for (const TClassSchema& cls : Classes)
        if (cls.Name == name) return &cls;
    return nullptr;
}

const TPropertySchema* TFormSchema::FindProperty(const TClassSchema& cls, std::string_view name) const {
    // A parent chain longer than the class list would be a cycle.
    const TClassSchema* current = &cls;
    for (std::size_t steps = 0; current && steps <= Classes.size(); ++steps) {
        for (const TPropertySchema& property : current->Properties)
            if (property.Name == name) return &property;
        current = current->Parent.empty() ? nullptr : FindClass(current->Parent);
    }
    return nullptr;
}

const TColorName* TFormSchema::FindColor(std::string_view name) const {
    for (const TColorName& color : Colors)
        if (color.Name == name) return &color;
    return nullptr;
}

const THandlerSchema* TFormSchema::FindHandler(const TClassSchema& form, std::string_view name) const {
    for (const THandlerSchema& handler : form.Handlers)
        if (handler.Name == name) return &handler;
    return nullptr;
}

std::string TFormSchema::PropertyError(const TClassSchema& cls, const TClassSchema& form,
                                       const TFormProperty& property) const {
    const TPropertySchema* declared = FindProperty(cls, property.Name);
    if (!declared) return cls.Name + " has no property " + property.Name;
    if (std::string why = Mismatch(*declared, property.Value); !why.empty()) return why;
    if (declared->Kind != K::Event) return "";
    const THandlerSchema* handler = FindHandler(form, property.Value.Text);
    if (!handler) return form.Name + " publishes no handler " + property.Value.Text;
    if (handler->Kind != declared->Event)
        return property.Value.Text + " is a " + EventKindName(handler->Kind) + " handler, " + property.Name +
               " takes a " + EventKindName(declared->Event) + " handler";
    return "";
}

std::string TFormSchema::Mismatch(const TPropertySchema& property, const TFormValue& value) const {
    switch (property.Kind) {
        case K::Integer: return Fits32(value) ? "" : "expects a 32-bit integer";
        case K::Boolean:
            return value.Type == TValueType::vaTrue || value.Type == TValueType::vaFalse ? "" : "expects True or False";
        case K::Text: return value.IsText() ? "" : "expects a text";
        case K::Float: return value.Type == TValueType::vaExtended ? "" : "expects a number";
        case K::Binary: return value.Type == TValueType::vaBinary ? "" : "expects binary data";
        case K::Event: return value.Type == TValueType::vaIdent ? "" : "expects the name of a handler";
        case K::Enumeration:
            if (value.Type != TValueType::vaIdent) return "expects one of " + Joined(property.Names);
            return Among(property.Names, value.Text) ? "" : value.Text + " is not one of " + Joined(property.Names);
        case K::Color:
            if (Fits32(value)) return "";
            if (value.Type != TValueType::vaIdent) return "expects a colour name or number";
            return FindColor(value.Text) ? "" : value.Text + " is not a colour name";
        case K::Set:
            if (value.Type != TValueType::vaSet) return "expects a set of " + Joined(property.Names);
            for (auto m = value.Members.begin(); m != value.Members.end(); ++m) {
                if (!Among(property.Names, *m)) return *m + " is not one of " + Joined(property.Names);
                if (std::find(value.Members.begin(), m, *m) != m) return *m + " is in the set twice";
            }
            return "";
        case K::TextList:
            if (value.Type != TValueType::vaList) return "expects a list of texts";
            for (const TFormValue& item : value.Items)
                if (!item.IsText()) return "expects a list of texts";
            return "";
    }
    return "has an unknown kind";
}

const char* EventKindName(TEventKind kind) {
    switch (kind) {
        case TEventKind::Notify: return "TNotifyEvent";
        case TEventKind::KeyPress: return "TKeyPressEvent";
        case TEventKind::Mouse: return "TMouseEvent";
        case TEventKind::MouseMove: return "TMouseMoveEvent";
        case TEventKind::CloseQuery: return "TCloseQueryEvent";
        case TEventKind::AlPaint: return "TAlPaintEvent";
    }
    return "unknown";
}

const TFormSchema& ProgramFormSchema() {
    static const TFormSchema schema = MakeProgramSchema();
    return schema;
}

std::uint32_t ColorValue(const TFormSchema& schema, const TFormValue& value) {
    if (value.Type == TValueType::vaIdent) {
        if (const TColorName* color = schema.FindColor(value.Text)) return color->Value;
        throw EReadError(value.Text + " is not a colour name");
    }
    return std::uint32_t(value.AsInteger());
}
