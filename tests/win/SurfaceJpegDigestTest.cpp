// The mingw libjpeg must decode the photographs of Veridane01.scr to exactly
// the bytes that the native decoder gave for the same pictures.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "platform/Jpeg.h"
#include "platform/ResourceStream.h"
#include "platform/win32/ResourceStream.h"
#include "tools/jpegdigest/Digest.h"

namespace {

std::vector<std::string> NativeDigestLines() {
    std::ifstream in(std::string(VD_GENERATED_DIR) + "/decoded.digest");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(SurfaceJpegDigest, PhotographsDecodeAsNatively) {
    const std::vector<std::string> expected = NativeDigestLines();
    ASSERT_EQ(expected.size(), 11u) << "decoded.digest of the native build in " << VD_GENERATED_DIR;
    const win32::Library scr(ScrPath().c_str(), LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(scr) << "cannot load " << ScrPath();
    const Win32ResourceModule module(scr.Handle());
    for (const std::string& line : expected) {
        const std::string name = line.substr(0, line.find(' '));
        SCOPED_TRACE(name);
        TResourceStream stream(module, name);
        TJPEGImage jpeg;
        jpeg.LoadFromStream(stream);
        TBitmap picture;
        picture.Assign(jpeg);
        EXPECT_EQ(DigestLine(name, picture), line);
    }
}
