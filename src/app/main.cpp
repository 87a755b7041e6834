// The game client's entry point: flags in, exit code out.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/AppFlags.h"
#include "app/ClientApp.h"

int main(int argc, char** argv) {
    // The first entry is the program's own name, so it is skipped; the views point into argv,
    // which outlives them.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    ParsedFlags parsed = ParseAppFlags(args);
    // An error wins over a help request given alongside it.
    if (parsed.error) {
        std::fprintf(stderr, "%s\n%s", parsed.error->c_str(), AppUsage("varnhold").c_str());
        return 2;
    }
    if (parsed.settings.help) {
        std::fputs(AppUsage("varnhold").c_str(), stdout);
        return 0;
    }
    return RunClient(parsed.settings);
}
