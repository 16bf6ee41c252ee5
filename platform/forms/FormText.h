#pragma once
// The readable description of a form, as resources/forms holds it, compiled
// into the stored tree:
//
//   object frm_ssView: Tfrm_ssView     // a component: name, class
//     Caption = 'Veridane 01'          // texts in quotes ('' is a quote),
//     Font.Name = 'Espa'#241'ol'        //   #n a character by its code, + joins
//     ClientWidth = 347                // integers, decimal or $hex
//     Opacity = 0.5                    // numbers (extended)
//     BorderStyle = bsNone             // identifiers; True and False
//     Font.Style = [fsBold, fsItalic]  // sets; dotted names for nested objects
//     Items = ('one' 'two')            // lists of texts
//     Data = {0A1B 2C3D}               // binary data in hex, or
//     LangData = {file 'LANGDATA.bin'} //   a file's bytes
//     OnCreate = FormCreate            // events name published handlers
//     object tmrEspera: TTimer
//     end
//   end
//
// Every name is checked against the schema; text beyond ASCII is stored as
// UTF-8.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/forms/FormSchema.h"
#include "platform/forms/FormStream.h"

// "file:line: what is wrong".
class EFormTextError : public Exception {
    using Exception::Exception;
};

// The bytes of a file that a binary value names; raises when there is none.
using TFormFileReader = std::function<std::vector<std::uint8_t>(const std::string& name)>;

TFormComponent CompileFormText(std::string_view text, const std::string& fileName, const TFormSchema& schema,
                               const TFormFileReader& readFile);
