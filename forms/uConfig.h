#pragma once
// The configuration dialog: ten thumbnails to pick a wallpaper from, the
// interface language, the display option and the display time, and an About
// page. Its controls come from its stored form TFRMCONFIG.
#include <memory>
#include <string>

#include "forms/controls/Buttons.h"
#include "forms/controls/Containers.h"
#include "forms/controls/Form.h"
#include "forms/controls/SpinEdit.h"
#include "forms/controls/StdControls.h"
#include "platform/ResourceStream.h"
#include "platform/forms/FormLoader.h"
#include "platform/lang/LanguageController.h"
#include "saver/uSSZovFree.h"

class TfrmConfig : public TForm, private TComponentFactory {
public:
    static constexpr int kThumbnailCount = 10;
    static constexpr int kSpanishLanguageId = 1034;
    // The maker's address as lblWebLink shows it; opened with the http scheme.
    static constexpr const char* kWebAddress = "www.zentrova.com";

    // Reads the stored form from the module, then runs FormCreate.
    explicit TfrmConfig(const ResourceModule& module = MainResourceModule());
    ~TfrmConfig() override;

    // Published handlers, bound by name from the stored form.
    void FormCreate(TComponent& Sender);
    void FormDestroy(TComponent& Sender);
    void prSelectImage(TComponent& Sender);
    void btnSetWallpaperClick(TComponent& Sender);
    void radEnlishClick(TComponent& Sender);
    void radSpanishClick(TComponent& Sender);
    void btnAceptClick(TComponent& Sender);
    void btnCancelClick(TComponent& Sender);
    void lblWebLinkClick(TComponent& Sender);
    void btnSetWallpaperPaint(TComponent& Sender, bool& Continue);
    void prButtonsPainting(TComponent& Sender, bool& Continue);

    // The controls, as the stored form names them.
    TImage* imgTop = nullptr;
    TJvgPageControl* pgcOp = nullptr;
    TTabSheet* tabImg = nullptr;
    TLabel* lblInfo = nullptr;
    TScrollBox* sclImgs = nullptr;
    TImage* img01 = nullptr;
    TImage* img02 = nullptr;
    TImage* img03 = nullptr;
    TImage* img04 = nullptr;
    TImage* img05 = nullptr;
    TImage* img06 = nullptr;
    TImage* img07 = nullptr;
    TImage* img08 = nullptr;
    TImage* img09 = nullptr;
    TImage* img10 = nullptr;
    TTransShape* shpSel = nullptr;
    TALButton* btnSetWallpaper = nullptr;
    TTabSheet* tabConfig = nullptr;
    TGroupBox* gbxLang = nullptr;
    TImage* Image2 = nullptr;
    TImage* Image3 = nullptr;
    TALRadioButton* radEnlish = nullptr;
    TALRadioButton* radSpanish = nullptr;
    TGroupBox* gbxOp = nullptr;
    TALRadioButton* radOpOriginal = nullptr;
    TALRadioButton* radOpScale = nullptr;
    TALRadioButton* radOpFit = nullptr;
    TGroupBox* gbxTimeOption = nullptr;
    TLabel* Label7 = nullptr;
    TSpinEdit* txtImgWait = nullptr;
    TTabSheet* tabAbout = nullptr;
    TGroupBox* gbxAbout = nullptr;
    TShape* Shape2 = nullptr;
    TShape* Shape1 = nullptr;
    TImage* Image1 = nullptr;
    TLabel3D* Label3D1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* lblWebLink = nullptr;
    TALButton* btnCancel = nullptr;
    TALButton* btnAcept = nullptr;
    std::unique_ptr<TDKLanguageController> lngConfig;

    // The thumbnail clicked last (its Tag), 0 before any click.
    int SelectedImage() const { return FSelectedImage; }
    // The dialog's own saver object; its settings are the dialog's model.
    T_SSZovFree* Engine() const { return FEngine.get(); }
    TImage* Thumbnail(int tag) const;

private:
    TComponent* CreateComponent(const std::string& className, const std::string& name, TComponent& parent) override;
    void BindField(const std::string& name, TComponent& component);
    void CheckFields() const;

    void LoadThumbnail(const std::string& name, TImage& image);
    void LoadThumbnails();
    void ShowSettings();
    // The language the dialog shows and OK stores: 0 English, 1 Spanish.
    void SelectLanguage(std::int32_t language);
    void SetWallpaper();
    // A constant's text, in the system's 8-bit code page, for lblInfo.
    std::string Constant(const char* name) const;

    const ResourceModule& FModule;
    int FSelectedImage = 0;
    std::unique_ptr<T_SSZovFree> FEngine;
};
