/*
 * Picks an HTML colour string by difficulty, starting from the one for values outside 1 to 5; a
 * string that fails to parse gives white.
 */
#include "core/ColorUtil.h"

engine::Color ColorUtil::GetDiffColor(int diff) {
    const char* html = "#330066";
    switch (diff) {
        case 1: html = "#00FF00"; break;
        case 2: html = "#48affe"; break;
        case 3: html = "#FFB700"; break;
        case 4: html = "#FF0000"; break;
        case 5: html = "#AA00FF"; break;
        default: break;
    }
    return engine::Color::FromHtml(html).value_or(engine::Color::white());
}
