#include "platform/CommandLine.h"

#include "platform/System.h"

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> params;
    std::size_t i = 0;
    const std::size_t n = commandLine.size();
    while (i < n) {
        while (i < n && static_cast<unsigned char>(commandLine[i]) <= ' ') ++i;
        if (i == n) break;
        std::string param;
        bool quoted = false;
        for (; i < n && (quoted || static_cast<unsigned char>(commandLine[i]) > ' '); ++i) {
            if (commandLine[i] == '"')
                quoted = !quoted;
            else
                param += commandLine[i];
        }
        if (!param.empty()) params.push_back(std::move(param));
    }
    return params;
}

int ParamCount() {
    const auto params = SplitCommandLine(ProcessCommandLine());
    return params.empty() ? 0 : int(params.size()) - 1;
}

std::string ParamStr(int index) {
    const auto params = SplitCommandLine(ProcessCommandLine());
    if (index < 0 || std::size_t(index) >= params.size()) return {};
    return params[std::size_t(index)];
}
