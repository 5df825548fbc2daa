// storyloom_mangen: writes the manual pages from the README at build time.
//
// Usage: storyloom_mangen storyrun|storyloom-setup README.md VERSION DOCDIR OUT
//        storyloom_mangen tool NAME TOOL README.md VERSION DOCDIR OUT
//
// A tool's page takes its synopsis from what TOOL prints when started without arguments.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "manpage.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// What the program prints (both streams) when started without arguments.
std::string UsageOf(const std::string& program) {
  std::string quoted = "'";
  for (char c : program) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  std::FILE* pipe = popen((quoted + " </dev/null 2>&1").c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + program);
  std::string out;
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  try {
    std::string page, out;
    if (a.size() == 5 && (a[0] == "storyrun" || a[0] == "storyloom-setup")) {
      mangen::TPageHeader h{a[0], 6, a[2]};
      std::string readme = ReadAll(a[1]);
      page = a[0] == "storyrun" ? mangen::StoryRunPage(h, readme, a[3]) : mangen::SetupPage(h, readme, a[3]);
      out = a[4];
    } else if (a.size() == 7 && a[0] == "tool") {
      mangen::TPageHeader h{a[1], 1, a[4]};
      page = mangen::ToolPage(h, ReadAll(a[3]), UsageOf(a[2]), a[5]);
      out = a[6];
    } else {
      std::cerr << "usage: storyloom_mangen storyrun|storyloom-setup README.md VERSION DOCDIR OUT\n"
                   "       storyloom_mangen tool NAME TOOL README.md VERSION DOCDIR OUT\n";
      return 2;
    }
    std::ofstream f(out, std::ios::binary | std::ios::trunc);
    f << page;
    f.close();
    if (!f) throw std::runtime_error("cannot write " + out);
  } catch (const std::exception& e) {
    std::cerr << "storyloom_mangen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
