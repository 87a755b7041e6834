// varnhold-artdump OUTDIR [--assets DIR] [--design FILE] [--sheets-only]
// Writes every generated picture as PNG (OUTDIR/<name>.png), one contact sheet per group
// (OUTDIR/sheet_<group>.png) and the title picture the server hands out (OUTDIR/title1591325240815.jpeg).
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "services/art/ArtLibrary.h"
#include "services/art/Canvas.h"
#include "services/art/ImageIo.h"
#include "services/art/StrokeFont.h"

namespace {

// Builds the generated pictures through the art library, sorts their names into groups by path
// prefix and writes single PNG files, a contact sheet per group and a title JPEG. main() fills the
// groups in the same loop that saves the single files, so --sheets-only skips those files and
// still gets full sheets. A load or save error does not stop the run but turns the exit code to 1;
// a missing output directory gives 2.
std::string GroupOf(const std::string& name) {
    if (name.rfind("InGame/Background", 0) == 0 || name.rfind("Title", 0) == 0 || name.rfind("InGame/Fence", 0) == 0 ||
        name.rfind("InGame/Tower", 0) == 0) {
        return "scenery";
    }
    if (name.rfind("InGame/Enemy", 0) == 0) return "enemies";
    if (name.rfind("InGame/Soldier", 0) == 0 || name.rfind("InGame/Hero", 0) == 0) return "fighters";
    // The bare InGame/ prefix has to come after the narrower ones; tested first, it would put
    // enemies, fighters and scenery into ui.
    if (name.rfind("InGame/", 0) == 0 || name.rfind("Icon/", 0) == 0 || name.rfind("UI/", 0) == 0) return "ui";
    return "pictures";
}

// Draws the named pictures into a grid with a label strip under each cell. Cells wider than 200
// pixels go 6 to a row, others 10, so a cell of 240 gives a width of 1440 and a cell of 100 a
// width of 1000.
art::Image Sheet(art::ArtLibrary& lib, const std::vector<std::string>& names, int cell) {
    const int columns = cell > 200 ? 6 : 10;
    const int labelH = 14;
    // Rounds up so that a partly filled row counts: 23 names in 10 columns give (23 + 9) / 10 = 3
    // rows.
    int rows = static_cast<int>((names.size() + columns - 1) / columns);
    art::Canvas c(columns * cell, rows * (cell + labelH));
    c.Clear(art::Color::Hex("#3c4048"));
    for (size_t i = 0; i < names.size(); ++i) {
        const art::Image* img = lib.Get(names[i]);
        int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        float x = static_cast<float>(col * cell), y = static_cast<float>(row * (cell + labelH));
        // A checker behind each picture shows transparency.
        for (int cy = 0; cy < 8; ++cy) {
            for (int cx = 0; cx < 8; ++cx) {
                // Side of one of the 8 x 8 squares, 12 for a cell of 100. The box is placed by its
                // centre, hence the + 0.5.
                float k = static_cast<float>(cell - 4) / 8;
                c.Fill(c.Box({x + 2 + (static_cast<float>(cx) + 0.5f) * k, y + 2 + (static_cast<float>(cy) + 0.5f) * k}, k, k, 0),
                       art::Color::Hex((cx + cy) % 2 ? "#555a64" : "#4a4e58"));
            }
        }
        // A name without a picture leaves the bare checker and its label, so the gap is visible on
        // the sheet.
        if (img) {
            art::Image small = art::Downscale(*img, cell - 4, cell - 4);
            c.Blit(small, x + (static_cast<float>(cell) - static_cast<float>(small.width)) / 2,
                   y + (static_cast<float>(cell) - static_cast<float>(small.height)) / 2);
        }
        std::string label = names[i];
        // In-game names keep their last two parts: InGame/Enemy/a/idle_0 becomes a/idle_0. With a
        // single slash, as in InGame/Fence, the whole name stays.
        if (auto p = label.rfind('/'); p != std::string::npos && label.rfind("InGame/", 0) == 0) {
            auto p2 = label.rfind('/', p - 1);
            label = label.substr(p2 == std::string::npos ? 0 : p2 + 1);
        }
        // The text shrinks from 7 in steps of 0.5 until it fits the cell, but not below 4.
        float h = 7;
        while (art::TextWidth(label, h) > static_cast<float>(cell) - 4 && h > 4) h -= 0.5f;
        art::DrawText(c, label, {x + 3, y + static_cast<float>(cell) + 3}, h, 1.1f, art::Color::Hex("#f0f0f0"));
    }
    return c.ToImage(0, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [--assets DIR] [--design FILE] [--sheets-only]\n", argv[0]);
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::string assets = VARNHOLD_ASSET_DIR;
    std::string design;
    bool sheetsOnly = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) assets = argv[++i];
        else if (a == "--design" && i + 1 < argc) design = argv[++i];
        else if (a == "--sheets-only") sheetsOnly = true;
    }
    // Looked for after the options are read, because --assets may have changed the directory.
    // Without this file the design path stays empty.
    if (design.empty() && std::filesystem::exists(assets + "/design/quilmark-spec-1.json")) {
        design = assets + "/design/quilmark-spec-1.json";
    }
    art::ArtLibrary lib;
    std::vector<std::string> errors;
    bool ok = lib.Load(assets + "/art", design, &errors);
    for (const auto& e : errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    size_t built = lib.BuildAll();
    std::printf("built %zu pictures%s (timing: bench/art)\n", built, design.empty() ? "" : (" with ids from " + design).c_str());

    std::filesystem::create_directories(out);
    std::map<std::string, std::vector<std::string>> groups;
    for (const auto& name : lib.Names()) {
        std::string group = GroupOf(name);
        groups[group].push_back(name);
        // One frame per body, to compare bodies side by side.
        if ((group == "enemies" || group == "fighters") && name.size() > 7 && name.compare(name.size() - 7, 7, "/idle_0") == 0) {
            groups[group + "_overview"].push_back(name);
        }
        if (sheetsOnly) continue;
        std::filesystem::path file = out / (name + ".png");
        // Picture names contain slashes, so a file may need subdirectories of its own.
        std::filesystem::create_directories(file.parent_path());
        if (!art::SavePng(*lib.Get(name), file.string())) ok = false;
    }
    for (const auto& [group, names] : groups) {
        // The overview sheets hold one frame per body and can afford larger cells than the full
        // sheets of the same group.
        int cell = group == "scenery" ? 240 : (group.find("overview") != std::string::npos ? 160 : 100);
        if (!art::SavePng(Sheet(lib, names, cell), (out / ("sheet_" + group + ".png")).string())) ok = false;
    }
    if (const art::Image* title = lib.Get("Title/title")) {
        if (!art::SaveJpg(*title, (out / "title1591325240815.jpeg").string(), 90)) ok = false;
    }
    return ok ? 0 : 1;
}
