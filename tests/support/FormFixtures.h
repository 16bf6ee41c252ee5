#pragma once
// The full-screen window's stored form as the program must carry it, written
// out by hand from the window's table of stored properties; shared by the
// native tests and the Windows tests of the embedded resource.
#include "platform/forms/FormStream.h"

inline TFormProperty Stored(const char* name, TFormValue value) { return {name, std::move(value)}; }

inline TFormComponent ExpectedSsViewForm() {
    TFormComponent timer{"TTimer",
                         "tmrEspera",
                         {Stored("Enabled", TFormValue::Boolean(false)), Stored("Interval", TFormValue::Int(100)),
                          Stored("OnTimer", TFormValue::Ident("tmrEsperaTimer"))},
                         {}};
    return {
        "Tfrm_ssView",
        "frm_ssView",
        {Stored("BorderStyle", TFormValue::Ident("bsNone")), Stored("Caption", TFormValue::String("Veridane 01")),
         Stored("ClientHeight", TFormValue::Int(240)), Stored("ClientWidth", TFormValue::Int(347)),
         Stored("Color", TFormValue::Ident("clBlack")), Stored("OldCreateOrder", TFormValue::Boolean(false)),
         Stored("Position", TFormValue::Ident("poDefault")), Stored("OnActivate", TFormValue::Ident("FormActivate")),
         Stored("OnCloseQuery", TFormValue::Ident("FormCloseQuery")),
         Stored("OnDeactivate", TFormValue::Ident("FormDeactivate")),
         Stored("OnCreate", TFormValue::Ident("FormCreate")), Stored("OnDestroy", TFormValue::Ident("FormDestroy")),
         Stored("OnKeyPress", TFormValue::Ident("FormKeyPress")),
         Stored("OnMouseDown", TFormValue::Ident("FormMouseDown")),
         Stored("OnMouseMove", TFormValue::Ident("FormMouseMove")), Stored("OnPaint", TFormValue::Ident("FormPaint"))},
        {timer}};
}
