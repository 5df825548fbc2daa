// Golden pictures: screenshots compared pixel for pixel with pictures kept
// under tests/e2e/golden.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

/// Compares a screenshot with tests/e2e/golden/<name>.png pixel for pixel;
/// STORYLOOM_UPDATE_GOLDEN=1 keeps the screenshot as the golden picture. A
/// differing picture is kept as <build>/golden_actual/e2e/<name>.png.
void ExpectGoldenShot(const std::filesystem::path& shot, const std::string& name);

}  // namespace testsupport
