// Build-time compiler of the forms' readable descriptions (resources/forms)
// into the stored streams that the executable carries. Every class, property
// and handler name is checked against the program's form schema; the first
// fault ends the run with "file:line: what is wrong" and writes nothing.
// Usage: formc <description> <stream> [folder...]
//   {file 'name'} values are looked up beside the description, then in the folders.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/forms/FormSchema.h"
#include "platform/forms/FormStream.h"
#include "platform/forms/FormText.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

bool TryRead(const std::string& path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: formc <description> <stream> [folder...]\n";
        return 2;
    }
    const std::string source = argv[1];
    const std::string output = argv[2];
    std::vector<std::string> folders{FolderOf(source)};
    folders.insert(folders.end(), argv + 3, argv + argc);
    const TFormFileReader readFile = [&](const std::string& name) {
        Bytes bytes;
        for (const std::string& folder : folders)
            if (TryRead(folder + "/" + name, bytes)) return bytes;
        std::string searched;
        for (const std::string& folder : folders) searched += " " + folder;
        throw std::runtime_error("cannot find " + name + " in" + searched);
    };
    try {
        Bytes text;
        if (!TryRead(source, text)) throw std::runtime_error("cannot read " + source);
        const TFormComponent form =
            CompileFormText(std::string(text.begin(), text.end()), source, ProgramFormSchema(), readFile);
        const Bytes stream = WriteFormStream(form);
        if (!(ReadFormStream(stream.data(), stream.size()) == form))
            throw std::logic_error("the written stream does not read back as compiled");
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(stream.data()), std::streamsize(stream.size()));
        if (!out) throw std::runtime_error("cannot write " + output);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        std::remove(output.c_str());
        return 1;
    }
    return 0;
}
