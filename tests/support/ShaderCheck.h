#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumora::test::gl {

/// What a device answers for the limits that GLSL ES 1.00 holds a program to.
struct Limits {
    int vertexUniformVectors = 0;
    int fragmentUniformVectors = 0;
    int varyingVectors = 0;
    int vertexAttributes = 0;
    int vertexTextureUnits = 0;
    int fragmentTextureUnits = 0;
    int combinedTextureUnits = 0;
};

/// The least that an OpenGL ES 2.0 device may answer.
inline constexpr Limits MinimumLimits{128, 16, 8, 8, 0, 8, 8};

/// A variable as the packing rules see it: how many rows of four components it takes, and how many of the four.
struct Slot {
    int rows = 0;
    int columns = 0;
};

/// Whether the variables fit into `rows` rows of four components by the packing of the language's appendix on limits:
/// four-column variables first, each on rows of its own; then three-column ones in the first three columns; then
/// two-column ones in either pair of columns; then the rest each in the column where the smallest free run holds it.
/// An array stays in one column range and on consecutive rows.
bool Packs(std::vector<Slot> variables, int rows);

/// How the program's two shaders break the language's rules for a device of those limits, a sentence each; empty when
/// they keep to them. Counts what each stage declares and names again, as static use does.
std::vector<std::string> CheckProgram(std::string_view vertexSource, std::string_view fragmentSource,
                                      const Limits& limits);

} // namespace lumora::test::gl
