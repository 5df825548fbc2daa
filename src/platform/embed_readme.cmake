# cmake -DREADME=README.md -DOUT=file.cpp -P embed_readme.cmake
# Writes the README as bytes the programs carry: their --help is read from
# its tables, so the two cannot tell different stories.
file(READ ${README} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
set(text "// Generated from README.md: the README the programs are built with.\n")
string(APPEND text "#include \"platform/usage_text.h\"\n\nnamespace platform {\n\nnamespace {\n")
string(APPEND text "const char kReadme[] = {${bytes} 0};\n}  // namespace\n\n")
string(APPEND text "std::string_view ReadmeText() { return {kReadme, sizeof kReadme - 1}; }\n\n}  // namespace platform\n")
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
