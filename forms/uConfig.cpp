#include "forms/uConfig.h"

#include <functional>
#include <map>

#include "forms/ButtonLooks.h"
#include "forms/Wallpaper.h"
#include "forms/controls/ControlClasses.h"
#include "platform/Desktop.h"
#include "platform/lang/CodePage.h"
#include "platform/lang/LangManager.h"

namespace {

constexpr const char* kFormResource = "TFRMCONFIG";
constexpr const char* kFormClass = "TfrmConfig";

template <class Control>
std::function<void(TComponent&)> Field(Control*& field, const std::string& name) {
    return [&field, name](TComponent& component) {
        field = dynamic_cast<Control*>(&component);
        if (!field) throw EReadError(std::string(kFormClass) + "." + name + " is of another class");
    };
}

}  // namespace

TfrmConfig::TfrmConfig(const ResourceModule& module) : FModule(module) {
    const TPublishedMethods methods(
        *this, {Published("FormCreate", &TfrmConfig::FormCreate), Published("FormDestroy", &TfrmConfig::FormDestroy),
                Published("prSelectImage", &TfrmConfig::prSelectImage),
                Published("btnSetWallpaperClick", &TfrmConfig::btnSetWallpaperClick),
                Published("radEnlishClick", &TfrmConfig::radEnlishClick),
                Published("radSpanishClick", &TfrmConfig::radSpanishClick),
                Published("btnAceptClick", &TfrmConfig::btnAceptClick),
                Published("btnCancelClick", &TfrmConfig::btnCancelClick),
                Published("lblWebLinkClick", &TfrmConfig::lblWebLinkClick),
                PublishedAs<TAlPaintEvent>("btnSetWallpaperPaint", &TfrmConfig::btnSetWallpaperPaint),
                PublishedAs<TAlPaintEvent>("prButtonsPainting", &TfrmConfig::prButtonsPainting)});
    const TResourceStream stream(module, kFormResource);
    LoadForm(stream.Memory(), stream.Size(), kFormClass, *this, *this, methods);
    CheckFields();
    pgcOp->ArrangePages();
    Loaded();
    lngConfig->Loaded();
    DoCreate();
}

TfrmConfig::~TfrmConfig() { DoDestroy(); }

TComponent* TfrmConfig::CreateComponent(const std::string& className, const std::string& name, TComponent& parent) {
    if (className == "TDKLanguageController") {
        if (&parent != this) throw EReadError(name + " must lie on the form");
        lngConfig = std::make_unique<TDKLanguageController>(*this);
        BindField(name, *lngConfig);
        return lngConfig.get();
    }
    std::unique_ptr<TControl> control = CreateControl(className);
    if (!control) return nullptr;
    auto* container = dynamic_cast<TWinControl*>(&parent);
    if (!container) throw EReadError(name + " lies on " + parent.Name() + ", which holds no controls");
    TControl* inserted = container->InsertControl(std::move(control));
    BindField(name, *inserted);
    return inserted;
}

void TfrmConfig::BindField(const std::string& name, TComponent& component) {
    const std::map<std::string, std::function<void(TComponent&)>> fields = {
        {"imgTop", Field(imgTop, "imgTop")},
        {"pgcOp", Field(pgcOp, "pgcOp")},
        {"tabImg", Field(tabImg, "tabImg")},
        {"lblInfo", Field(lblInfo, "lblInfo")},
        {"sclImgs", Field(sclImgs, "sclImgs")},
        {"img01", Field(img01, "img01")},
        {"img02", Field(img02, "img02")},
        {"img03", Field(img03, "img03")},
        {"img04", Field(img04, "img04")},
        {"img05", Field(img05, "img05")},
        {"img06", Field(img06, "img06")},
        {"img07", Field(img07, "img07")},
        {"img08", Field(img08, "img08")},
        {"img09", Field(img09, "img09")},
        {"img10", Field(img10, "img10")},
        {"shpSel", Field(shpSel, "shpSel")},
        {"btnSetWallpaper", Field(btnSetWallpaper, "btnSetWallpaper")},
        {"tabConfig", Field(tabConfig, "tabConfig")},
        {"gbxLang", Field(gbxLang, "gbxLang")},
        {"Image2", Field(Image2, "Image2")},
        {"Image3", Field(Image3, "Image3")},
        {"radEnlish", Field(radEnlish, "radEnlish")},
        {"radSpanish", Field(radSpanish, "radSpanish")},
        {"gbxOp", Field(gbxOp, "gbxOp")},
        {"radOpOriginal", Field(radOpOriginal, "radOpOriginal")},
        {"radOpScale", Field(radOpScale, "radOpScale")},
        {"radOpFit", Field(radOpFit, "radOpFit")},
        {"gbxTimeOption", Field(gbxTimeOption, "gbxTimeOption")},
        {"Label7", Field(Label7, "Label7")},
        {"txtImgWait", Field(txtImgWait, "txtImgWait")},
        {"tabAbout", Field(tabAbout, "tabAbout")},
        {"gbxAbout", Field(gbxAbout, "gbxAbout")},
        {"Shape2", Field(Shape2, "Shape2")},
        {"Shape1", Field(Shape1, "Shape1")},
        {"Image1", Field(Image1, "Image1")},
        {"Label3D1", Field(Label3D1, "Label3D1")},
        {"Label1", Field(Label1, "Label1")},
        {"Label2", Field(Label2, "Label2")},
        {"Label3", Field(Label3, "Label3")},
        {"Label4", Field(Label4, "Label4")},
        {"Label5", Field(Label5, "Label5")},
        {"Label6", Field(Label6, "Label6")},
        {"lblWebLink", Field(lblWebLink, "lblWebLink")},
        {"btnCancel", Field(btnCancel, "btnCancel")},
        {"btnAcept", Field(btnAcept, "btnAcept")},
    };
    if (name == "lngConfig") return;  // owned as lngConfig already
    const auto field = fields.find(name);
    if (field == fields.end()) throw EReadError(std::string(kFormClass) + " has no field " + name);
    field->second(component);
}

void TfrmConfig::CheckFields() const {
    const TComponent* const required[] = {
        imgTop,          pgcOp,      tabImg,     lblInfo,       sclImgs,  img01,          img02,      img03,
        img04,           img05,      img06,      img07,         img08,    img09,          img10,      shpSel,
        btnSetWallpaper, tabConfig,  gbxLang,    Image2,        Image3,   radEnlish,      radSpanish, gbxOp,
        radOpOriginal,   radOpScale, radOpFit,   gbxTimeOption, Label7,   txtImgWait,     tabAbout,   gbxAbout,
        Shape2,          Shape1,     Image1,     Label3D1,      Label1,   Label2,         Label3,     Label4,
        Label5,          Label6,     lblWebLink, btnCancel,     btnAcept, lngConfig.get()};
    for (const TComponent* component : required)
        if (!component) throw EReadError(std::string(kFormClass) + ": the stored form lacks a control");
}

TImage* TfrmConfig::Thumbnail(int tag) const {
    TImage* const thumbnails[kThumbnailCount] = {img01, img02, img03, img04, img05, img06, img07, img08, img09, img10};
    return tag >= 1 && tag <= kThumbnailCount ? thumbnails[tag - 1] : nullptr;
}

std::string TfrmConfig::Constant(const char* name) const {
    return UnicodeToAnsi(LangManager().ConstantText(name), SystemCodePage());
}

void TfrmConfig::FormCreate(TComponent&) {
    FEngine = std::make_unique<T_SSZovFree>();
    LangManager().AddLanguageResource(FModule, u"LNG_SPANISH", kSpanishLanguageId);
    LangManager().SelectLanguageIndex(FEngine->Settings().Language);
    FSelectedImage = 0;
    lblInfo->SetCaption(Constant("cInfoSelect"));
    LoadThumbnails();
    ShowSettings();
}

void TfrmConfig::FormDestroy(TComponent&) { FEngine.reset(); }

void TfrmConfig::LoadThumbnail(const std::string& name, TImage& image) {
    TBitmap bitmap;
    TResourceStream stream(FModule, name);
    bitmap.LoadFromStream(stream);
    image.Picture().Assign(bitmap);
    image.PictureChanged();
}

void TfrmConfig::LoadThumbnails() {
    for (int n = 1; n <= kThumbnailCount; ++n)
        LoadThumbnail(std::string(n < 10 ? "ch0" : "ch") + std::to_string(n), *Thumbnail(n));
}

void TfrmConfig::ShowSettings() {
    const TSettings& settings = FEngine->Settings();
    if (settings.Language == 0) radEnlish->SetChecked(true);
    if (settings.Language == 1) radSpanish->SetChecked(true);
    TALRadioButton* const viewTypes[] = {radOpOriginal, radOpScale, radOpFit};
    if (settings.ViewType >= 0 && settings.ViewType <= 2) viewTypes[settings.ViewType]->SetChecked(true);
    txtImgWait->SetValue(settings.ImageTime);
}

void TfrmConfig::prSelectImage(TComponent& Sender) {
    shpSel->SetVisible(true);
    btnSetWallpaper->SetEnabled(true);
    lblInfo->SetCaption("");
    FSelectedImage = Sender.Tag();
    // Only across: the frame's Top stays as designed.
    if (const TImage* thumbnail = Thumbnail(FSelectedImage)) shpSel->SetLeft(thumbnail->Left());
}

void TfrmConfig::btnSetWallpaperClick(TComponent&) {
    lblInfo->SetCaption(Constant("cInfoWait"));
    ProcessMessages();
    SetWallpaper();
    lblInfo->SetCaption(Constant("cInfoEnded"));
}

void TfrmConfig::SetWallpaper() { ExportWallpaper(*FEngine, FSelectedImage); }

void TfrmConfig::radEnlishClick(TComponent&) { SelectLanguage(0); }

void TfrmConfig::radSpanishClick(TComponent&) { SelectLanguage(1); }

void TfrmConfig::SelectLanguage(std::int32_t language) {
    TSettings settings = FEngine->Settings();
    settings.Language = language;
    FEngine->SetSettings(settings);
    LangManager().SelectLanguageIndex(language);
    lblInfo->SetCaption("");
}

void TfrmConfig::btnAceptClick(TComponent&) {
    const TSettings settings{txtImgWait->Value(),
                             radOpOriginal->Checked() ? 0
                             : radOpScale->Checked()  ? 1
                                                      : 2,
                             radSpanish->Checked() ? 1 : 0};
    FEngine->SetSettings(settings);
    FEngine->SaveSettings();
    Close();
}

void TfrmConfig::btnCancelClick(TComponent&) { Close(); }

void TfrmConfig::lblWebLinkClick(TComponent&) { ShellOpen(std::string("http://") + kWebAddress); }

void TfrmConfig::btnSetWallpaperPaint(TComponent& Sender, bool& Continue) {
    Continue = ApplyLook(dynamic_cast<TALButton&>(Sender), kWallpaperButtonLooks, true);
}

void TfrmConfig::prButtonsPainting(TComponent& Sender, bool& Continue) {
    Continue = ApplyLook(dynamic_cast<TALButton&>(Sender), kDialogButtonLooks);
}
