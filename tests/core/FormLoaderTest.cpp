#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/FormLoader.h"
#include "tests/core/LangTestSupport.h"
#include "tests/support/FormFixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stand-ins for the timer and the form: they keep what the stream gives
// them, so that the tests can see what the loader applied and bound.
class FakeTimer : public TComponent {
public:
    bool SetStoredProperty(const std::string& name, const TFormValue& value) override {
        static const TStoredSetters<FakeTimer> setters{
            {"Enabled", [](FakeTimer& t, const TFormValue& v) { t.Enabled = v.AsBoolean(); }},
            {"Interval", [](FakeTimer& t, const TFormValue& v) { t.Interval = std::uint32_t(v.AsInteger()); }},
        };
        return setters.Apply(*this, name, value) || TComponent::SetStoredProperty(name, value);
    }
    bool SetStoredEvent(const std::string& name, const TEventHandler& handler) override {
        if (name != "OnTimer") return false;
        OnTimer = std::get<TNotifyEvent>(handler);
        return true;
    }

    bool Enabled = true;
    std::uint32_t Interval = 1000;
    TNotifyEvent OnTimer;
};

class FakeView : public TComponent {
public:
    bool SetStoredProperty(const std::string& name, const TFormValue& value) override {
        static const TStoredSetters<FakeView> setters{
            {"BorderStyle", [](FakeView& f, const TFormValue& v) { f.BorderStyle = v.AsIdent(); }},
            {"Caption", [](FakeView& f, const TFormValue& v) { f.Caption = v.AsText(); }},
            {"ClientHeight", [](FakeView& f, const TFormValue& v) { f.ClientHeight = int(v.AsInteger()); }},
            {"ClientWidth", [](FakeView& f, const TFormValue& v) { f.ClientWidth = int(v.AsInteger()); }},
            {"Color", [](FakeView& f, const TFormValue& v) { f.Color = ColorValue(ProgramFormSchema(), v); }},
            {"OldCreateOrder", [](FakeView& f, const TFormValue& v) { f.OldCreateOrder = v.AsBoolean(); }},
            {"Position", [](FakeView& f, const TFormValue& v) { f.Position = v.AsIdent(); }},
        };
        return setters.Apply(*this, name, value) || TComponent::SetStoredProperty(name, value);
    }
    bool SetStoredEvent(const std::string& name, const TEventHandler& handler) override {
        Events[name] = handler;
        return true;
    }

    // The published handlers record who called them and with what.
    void FormActivate(TComponent& sender) { Record("FormActivate", sender); }
    void FormCloseQuery(TComponent& sender, bool& canClose) {
        Record("FormCloseQuery", sender);
        canClose = false;
    }
    void FormCreate(TComponent& sender) { Record("FormCreate", sender); }
    void FormDeactivate(TComponent& sender) { Record("FormDeactivate", sender); }
    void FormDestroy(TComponent& sender) { Record("FormDestroy", sender); }
    void FormKeyPress(TComponent& sender, char16_t& key) { Record("FormKeyPress " + std::to_string(int(key)), sender); }
    void FormMouseDown(TComponent& sender, TMouseButton button, TShiftState shift, int x, int y) {
        Record("FormMouseDown " + std::to_string(int(button)) + " " + std::to_string(shift) + " " + std::to_string(x) +
                   "," + std::to_string(y),
               sender);
    }
    void FormMouseMove(TComponent& sender, TShiftState, int x, int y) {
        Record("FormMouseMove " + std::to_string(x) + "," + std::to_string(y), sender);
    }
    void FormPaint(TComponent& sender) { Record("FormPaint", sender); }
    void tmrEsperaTimer(TComponent& sender) { Record("tmrEsperaTimer", sender); }

    std::vector<TPublishedMethod<FakeView>> Handlers() {
        return {Published("FormActivate", &FakeView::FormActivate),
                Published("FormCloseQuery", &FakeView::FormCloseQuery),
                Published("FormCreate", &FakeView::FormCreate),
                Published("FormDestroy", &FakeView::FormDestroy),
                Published("FormKeyPress", &FakeView::FormKeyPress),
                Published("FormMouseDown", &FakeView::FormMouseDown),
                Published("FormMouseMove", &FakeView::FormMouseMove),
                Published("FormPaint", &FakeView::FormPaint),
                Published("tmrEsperaTimer", &FakeView::tmrEsperaTimer),
                Published("FormDeactivate", &FakeView::FormDeactivate)};
    }

    std::string BorderStyle, Position;
    std::u16string Caption;
    int ClientHeight = 0, ClientWidth = 0;
    std::uint32_t Color = 0xFFFFFFFF;
    bool OldCreateOrder = true;
    std::map<std::string, TEventHandler> Events;
    std::vector<std::string> Calls;  // "handler <- sender name"

private:
    void Record(const std::string& call, TComponent& sender) { Calls.push_back(call + " <- " + sender.Name()); }
};

// Makes timers only, as the full-screen window does.
class FakeFactory : public TComponentFactory {
public:
    TComponent* CreateComponent(const std::string& className, const std::string& name, TComponent& parent) override {
        Created.push_back(className + " " + name + " in " + parent.Name());
        if (className != "TTimer") return nullptr;
        Timers.push_back(std::make_unique<FakeTimer>());
        return Timers.back().get();
    }

    std::vector<std::string> Created;
    std::vector<std::unique_ptr<FakeTimer>> Timers;
};

// A view and its factory, loaded from a stream with the handlers given.
struct Loaded {
    FakeView View;
    FakeFactory Factory;

    void Load(const Bytes& stored, const std::vector<TPublishedMethod<FakeView>>& handlers) {
        const TPublishedMethods methods(View, handlers);
        LoadForm(stored.data(), stored.size(), "Tfrm_ssView", View, Factory, methods);
    }
    void Load(const Bytes& stored) { Load(stored, View.Handlers()); }
};

std::string LoadError(const Bytes& stored, const std::vector<TPublishedMethod<FakeView>>* handlers = nullptr) {
    Loaded form;
    return MessageOf<EReadError>([&] { form.Load(stored, handlers ? *handlers : form.View.Handlers()); });
}

TEST(FormLoader, AppliesTheStoredWindowAndCreatesItsTimer) {
    Loaded form;
    form.Load(ReadGenerated("TFRM_SSVIEW.bin"));
    EXPECT_EQ(form.View.Name(), "frm_ssView");
    EXPECT_EQ(form.View.BorderStyle, "bsNone");
    EXPECT_EQ(form.View.Caption, u"Veridane 01");
    EXPECT_EQ(form.View.Color, 0x000000u);
    EXPECT_EQ(form.View.Position, "poDefault");
    EXPECT_EQ(form.View.ClientWidth, 347);
    EXPECT_EQ(form.View.ClientHeight, 240);
    EXPECT_FALSE(form.View.OldCreateOrder);

    EXPECT_EQ(form.Factory.Created, std::vector<std::string>{"TTimer tmrEspera in frm_ssView"});
    ASSERT_EQ(form.Factory.Timers.size(), 1u);
    const FakeTimer& timer = *form.Factory.Timers[0];
    EXPECT_EQ(timer.Name(), "tmrEspera");
    EXPECT_FALSE(timer.Enabled);
    EXPECT_EQ(timer.Interval, 100u);
}

TEST(FormLoader, BindsEachEventToThePublishedHandlerOfItsName) {
    Loaded form;
    form.Load(ReadGenerated("TFRM_SSVIEW.bin"));
    FakeTimer& timer = *form.Factory.Timers.at(0);
    ASSERT_TRUE(timer.OnTimer);
    timer.OnTimer(timer);

    auto& events = form.View.Events;
    ASSERT_EQ(events.size(), 9u);
    std::get<TNotifyEvent>(events.at("OnActivate"))(form.View);
    bool canClose = true;
    std::get<TCloseQueryEvent>(events.at("OnCloseQuery"))(form.View, canClose);
    std::get<TNotifyEvent>(events.at("OnCreate"))(form.View);
    std::get<TNotifyEvent>(events.at("OnDestroy"))(form.View);
    char16_t key = u'a';
    std::get<TKeyPressEvent>(events.at("OnKeyPress"))(form.View, key);
    std::get<TMouseEvent>(events.at("OnMouseDown"))(form.View, TMouseButton::mbMiddle, ssShift, 3, 4);
    std::get<TMouseMoveEvent>(events.at("OnMouseMove"))(form.View, 0, 31, -2);
    std::get<TNotifyEvent>(events.at("OnPaint"))(form.View);
    std::get<TNotifyEvent>(events.at("OnDeactivate"))(form.View);

    const std::vector<std::string> expected = {"tmrEsperaTimer <- tmrEspera",
                                               "FormActivate <- frm_ssView",
                                               "FormCloseQuery <- frm_ssView",
                                               "FormCreate <- frm_ssView",
                                               "FormDestroy <- frm_ssView",
                                               "FormKeyPress 97 <- frm_ssView",
                                               "FormMouseDown 2 1 3,4 <- frm_ssView",
                                               "FormMouseMove 31,-2 <- frm_ssView",
                                               "FormPaint <- frm_ssView",
                                               "FormDeactivate <- frm_ssView"};
    EXPECT_EQ(form.View.Calls, expected);
    EXPECT_FALSE(canClose);  // the handler's answer reaches the caller
}

// The generated form with one change, written back to a stream.
Bytes Changed(const std::function<void(TFormComponent&)>& change) {
    TFormComponent form = ExpectedSsViewForm();
    change(form);
    return WriteFormStream(form);
}

TFormValue& ValueOf(TFormComponent& component, const std::string& property) {
    for (TFormProperty& p : component.Properties)
        if (p.Name == property) return p.Value;
    throw std::logic_error("no " + property);
}

struct BadFormCase {
    const char* What;
    std::function<void(TFormComponent&)> Change;
    std::string Message;
};

void PrintTo(const BadFormCase& c, std::ostream* os) { *os << c.What; }

const BadFormCase kBadForms[] = {
    {"another form class", [](TFormComponent& f) { f.ClassName = "TfrmConfig"; },
     "The stream holds a TfrmConfig, not a Tfrm_ssView"},
    {"unknown class", [](TFormComponent& f) { f.Children[0].ClassName = "TThread"; }, "Class TThread not found"},
    {"class the form does not make", [](TFormComponent& f) { f.Children[0].ClassName = "TControl"; },
     "Tfrm_ssView creates no component of class TControl"},
    {"unknown property", [](TFormComponent& f) { f.Children[0].Properties[1].Name = "Intervall"; },
     "Error reading tmrEspera.Intervall: TTimer has no property Intervall"},
    {"property of another class",
     [](TFormComponent& f) {
         f.Children[0].Properties.push_back({"Caption", TFormValue::String("x")});
     },
     "Error reading tmrEspera.Caption: TTimer has no property Caption"},
    {"handler the form does not publish",
     [](TFormComponent& f) { ValueOf(f.Children[0], "OnTimer").Text = "tmrEsperaTick"; },
     "Error reading tmrEspera.OnTimer: Tfrm_ssView publishes no handler tmrEsperaTick"},
    {"handler of another signature", [](TFormComponent& f) { ValueOf(f.Children[0], "OnTimer").Text = "FormKeyPress"; },
     "Error reading tmrEspera.OnTimer: FormKeyPress is a TKeyPressEvent handler, OnTimer takes a TNotifyEvent handler"},
    {"event stored as text", [](TFormComponent& f) { ValueOf(f, "OnPaint") = TFormValue::String("FormPaint"); },
     "Error reading frm_ssView.OnPaint: expects the name of a handler"},
    {"integer stored as text",
     [](TFormComponent& f) { ValueOf(f.Children[0], "Interval") = TFormValue::String("100"); },
     "Error reading tmrEspera.Interval: expects a 32-bit integer"},
    {"integer wider than 32 bits",
     [](TFormComponent& f) { ValueOf(f.Children[0], "Interval") = TFormValue::Int(INT64_C(1) << 32); },
     "Error reading tmrEspera.Interval: expects a 32-bit integer"},
    {"unknown enumeration value", [](TFormComponent& f) { ValueOf(f, "BorderStyle").Text = "bsThin"; },
     "Error reading frm_ssView.BorderStyle: bsThin is not one of bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, "
     "bsSizeToolWin"},
    {"unknown colour", [](TFormComponent& f) { ValueOf(f, "Color").Text = "clCoal"; },
     "Error reading frm_ssView.Color: clCoal is not a colour name"},
    {"boolean stored as integer", [](TFormComponent& f) { ValueOf(f, "OldCreateOrder") = TFormValue::Int(0); },
     "Error reading frm_ssView.OldCreateOrder: expects True or False"},
    {"property the component does not keep",
     [](TFormComponent& f) {
         f.Properties.push_back({"Visible", TFormValue::Boolean(true)});
     },
     "Error reading frm_ssView.Visible: Tfrm_ssView does not keep this property"},
    {"component name used twice", [](TFormComponent& f) { f.Children.push_back(f.Children[0]); },
     "A component named tmrEspera already exists"},
};

class FormLoaderBadStreams : public ::testing::TestWithParam<BadFormCase> {};

TEST_P(FormLoaderBadStreams, RaisesNamingWhatIsWrong) {
    EXPECT_EQ(LoadError(Changed(GetParam().Change)), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(Table, FormLoaderBadStreams, ::testing::ValuesIn(kBadForms));

TEST(FormLoader, ABrokenStreamRaisesTheReadersError) {
    Bytes stored = ReadGenerated("TFRM_SSVIEW.bin");
    stored.resize(stored.size() - 3);
    EXPECT_NE(LoadError(stored).find("Invalid form stream at byte"), std::string::npos);
}

TEST(FormLoader, PublishedHandlersMustBeTheSchemasOwn) {
    const Bytes stored = ReadGenerated("TFRM_SSVIEW.bin");
    FakeView view;
    auto handlers = view.Handlers();

    auto missing = handlers;
    missing.erase(missing.begin() + 7);  // FormPaint
    EXPECT_EQ(LoadError(stored, &missing), "Tfrm_ssView does not publish FormPaint");

    auto extra = handlers;
    extra.push_back(Published("FormResize", &FakeView::FormPaint));
    EXPECT_EQ(LoadError(stored, &extra), "Tfrm_ssView publishes FormResize, which its schema does not declare");

    auto wrongKind = handlers;
    wrongKind[7] = Published("FormPaint", &FakeView::FormActivate);
    EXPECT_NO_THROW(Loaded().Load(stored, wrongKind));  // same signature: allowed
    wrongKind[7] = Published("FormPaint", &FakeView::FormCloseQuery);
    EXPECT_EQ(LoadError(stored, &wrongKind), "Tfrm_ssView.FormPaint is not a TNotifyEvent");

    auto twice = handlers;
    twice.push_back(handlers[0]);
    EXPECT_THROW(TPublishedMethods(view, twice), Exception);
}

TEST(FormLoader, OnlyFormClassesLoad) {
    const Bytes stored = ReadGenerated("TFRM_SSVIEW.bin");
    FakeView view;
    FakeFactory factory;
    const TPublishedMethods methods(view, view.Handlers());
    EXPECT_EQ(MessageOf<EReadError>([&] { LoadForm(stored.data(), stored.size(), "TForm", view, factory, methods); }),
              "Class TForm is not a form class");
}

}  // namespace
