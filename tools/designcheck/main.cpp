// varnhold-designcheck FILE: prints every problem of a design-data document, one a line, and exits
// 1 when there is any (0 when the document is clean, 2 when the file cannot be read).
#include <fstream>
#include <iostream>
#include <sstream>

#include "DesignChecker.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: varnhold-designcheck FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<DesignProblem> problems = DesignChecker::Check(text.str());
    for (const auto& p : problems) std::cout << p.ToString() << "\n";
    if (!problems.empty()) {
        std::cerr << argv[1] << ": " << problems.size() << " problem" << (problems.size() == 1 ? "" : "s") << "\n";
        return 1;
    }
    return 0;
}
