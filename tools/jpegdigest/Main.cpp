// jpegdigest OUTPUT NAME=FILE...: decodes each JPEG file with the program's
// decoder and writes one digest line per file into OUTPUT.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Jpeg.h"
#include "tools/jpegdigest/Digest.h"

namespace {

// Reads in binary mode, so no byte is translated; an empty file gives an empty vector, not an
// exception.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Exception("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: jpegdigest OUTPUT NAME=FILE...\n";
        return 2;
    }
    try {
        // Lines gather in memory and OUTPUT is opened only after the loop, so an exception on one
        // input leaves an earlier OUTPUT untouched.
        std::string digests;
        for (int i = 2; i < argc; ++i) {
            const std::string argument = argv[i];
            // The first '=' splits the argument: "a=b=c.jpg" gives the name "a" and the file
            // "b=c.jpg".
            const std::size_t equals = argument.find('=');
            if (equals == std::string::npos) throw Exception("expected NAME=FILE: " + argument);
            const std::vector<std::uint8_t> jpeg = ReadFile(argument.substr(equals + 1));
            TBitmap picture;
            DecodeJpeg(jpeg.data(), jpeg.size(), picture);
            digests += DigestLine(argument.substr(0, equals), picture) + "\n";
        }
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out << digests;
        // Flushing pushes buffered text out before the check; a failed open also shows here, as
        // the stream's fail state persists.
        if (!out.flush()) throw Exception(std::string("cannot write ") + argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "jpegdigest: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
