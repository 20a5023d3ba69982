/*
 * Checks the packing rule on tables of variables, and the program rules on small shader sources
 * put together as strings. One vertex shader and one fragment shader frame serve most tests; a
 * test puts declarations in front of them or a statement before the closing brace, and then looks
 * at the sentences that come back. No sentences means that the pair keeps to the rules. Where a
 * limit is broken, the tests also hold the number of sentences, so that one fault may not be
 * reported twice.
 */
#include "support/ShaderCheck.h"

#include <gtest/gtest.h>

namespace lumora::test::gl {
namespace {

std::vector<Slot> Repeat(Slot slot, int count)
{
    return std::vector<Slot>(count, slot);
}

// Takes the left side by value, so that a temporary from Repeat is extended and handed on, and a
// table row can be written as a sum.
std::vector<Slot> operator+(std::vector<Slot> a, const std::vector<Slot>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ShaderCheck, PacksAsTheLanguageCountsVariablesIntoRowsOfFour)
{
    // A matrix takes a row for each of its columns, hence four rows of four for Mat4.
    const Slot Float{1, 1}, Vec2{1, 2}, Vec3{1, 3}, Vec4{1, 4}, Mat4{4, 4};
    const struct {
        const char* what;
        std::vector<Slot> variables;
        bool fits;
    } cases[] = {
        {"eight vec4", Repeat(Vec4, 8), true},
        {"nine vec4", Repeat(Vec4, 9), false},
        {"two mat4", Repeat(Mat4, 2), true},
        {"two mat4 and a float", Repeat(Mat4, 2) + Repeat(Float, 1), false},
        {"eight vec3 with a float beside each", Repeat(Vec3, 8) + Repeat(Float, 8), true},
        {"sixteen vec2, two to a row", Repeat(Vec2, 16), true},
        {"seventeen vec2", Repeat(Vec2, 17), false},
        {"thirty-two floats", Repeat(Float, 32), true},
        {"an array of eight floats in each column", Repeat(Slot{8, 1}, 4), true},
        {"an array of nine floats, which one column cannot hold", {Slot{9, 1}}, false},
        {"a vec3 array beside which a float array of the same length fits", {Slot{6, 3}, Slot{6, 1}}, true},
    };
    // Eight rows hold 32 components. Seventeen vec2 need 34 and fail by that count alone; nine
    // floats need only 9 and fail because an array may not go on in a second column.
    for (const auto& c : cases)
        EXPECT_EQ(Packs(c.variables, 8), c.fits) << c.what;
}

constexpr char Vertex[] = R"(attribute vec4 a0;
uniform vec4 z_place;
varying vec4 v0;
void main()
{
    v0 = a0;
    gl_Position = a0 * z_place;
}
)";

/// A fragment shader that reads `read` from a uniform array of four vectors.
std::string Fragment(const std::string& read)
{
    // `i` comes from a varying and so is no constant index expression, while First is one. `read`
    // stands between the assignment and its semicolon, so it may end the statement itself and go
    // on with a loop, as one case does.
    return "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#endif\n"
           "uniform vec4 g0[4]; // the colours\nvarying vec4 v0;\nconst int First = 1;\n"
           "void main()\n{\n    int i = int(v0.x);\n    gl_FragColor = " +
           read + ";\n}\n";
}

TEST(ShaderCheck, AFragmentShaderIndexesAUniformArrayOnlyByConstantIndexExpressions)
{
    // First + 1 and int(2.0) both come to the constant 2. The counter of a `for` loop also counts
    // as a constant index in GLSL ES 1.00.
    const struct {
        std::string read;
        bool kept;
    } cases[] = {
        {"g0[2]", true},
        {"g0[First + 1] * g0[int(2.0)]", true},
        {"g0[0]; for (int k = 0; k < 4; ++k) gl_FragColor += g0[k]", true},
        {"g0[i]", false},
        {"g0[int(v0.x) + 1]", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckProgram(Vertex, Fragment(c.read), MinimumLimits).empty(), c.kept) << c.read;
}

TEST(ShaderCheck, AVertexShaderSamplesATextureOnlyWhereTheDeviceHasAVertexTextureUnit)
{
    const std::string vertex = std::string("uniform sampler2D s0;\n") + Vertex;
    // The last brace closes main, so the text is cut there and the brace put back after the new
    // statement.
    const std::string sampling = vertex.substr(0, vertex.rfind('}')) + "    v0 += texture2DLod(s0, a0.xy, 0.0);\n}\n";
    Limits oneUnit = MinimumLimits;
    oneUnit.vertexTextureUnits = 1;

    EXPECT_TRUE(CheckProgram(sampling, Fragment("v0"), oneUnit).empty());
    // The least device has no vertex texture unit, so the one call breaks two rules: the call
    // itself, then the count of samplers. The order of the sentences is part of the test.
    const std::vector<std::string> broken = CheckProgram(sampling, Fragment("v0"), MinimumLimits);
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_NE(broken[0].find("texture2DLod"), std::string::npos) << broken[0];
    EXPECT_NE(broken[1].find("vertex samplers take 1 of 0"), std::string::npos) << broken[1];
}

TEST(ShaderCheck, CountsOnlyWhatAStageUsesAgainstItsOwnLimit)
{
    // Sixteen fragment vectors are the least, 128 the vertex shader's.
    const std::string vertex = std::string("uniform vec4 big[100];\nuniform vec4 unused[200];\n") + Vertex;
    // `unused` alone would exceed the 128 vectors, but main never names it. What counts is 100 for
    // `big` and 1 for `z_place`.
    const std::string readsBig = vertex.substr(0, vertex.rfind('}')) + "    v0 += big[int(a0.x)];\n}\n";
    EXPECT_TRUE(CheckProgram(readsBig, Fragment("g0[0]"), MinimumLimits).empty());

    // An array counts in full whichever element is read, so `wide` takes 17 rows. `g0` is declared
    // here too but not read; its four rows would have made the message say 21.
    const std::string fragment = "uniform vec4 wide[17];\n" + Fragment("wide[16]");
    const std::vector<std::string> broken = CheckProgram(Vertex, fragment, MinimumLimits);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0], "fragment uniforms do not pack into 16 vectors (17 rows)");
}

TEST(ShaderCheck, CountsEachVaryingOnceAndTheFragmentCoordinatesAmongThem)
{
    std::string vertex = "attribute vec4 a0;\n", fragment = "precision mediump float;\n", reads = "gl_FragCoord";
    std::string writes;
    // Seven varyings and gl_FragCoord fill exactly the eight rows of the least device.
    for (int i = 0; i < 7; ++i) {
        vertex += "varying vec4 v" + std::to_string(i) + ";\n";
        fragment += "varying vec4 v" + std::to_string(i) + ";\n";
        writes += "    v" + std::to_string(i) + " = a0;\n";
        reads += " + v" + std::to_string(i);
    }
    vertex += "void main()\n{\n" + writes + "    gl_Position = a0;\n}\n";
    const std::string withCoordinates = fragment + "void main()\n{\n    gl_FragColor = " + reads + ";\n}\n";
    EXPECT_TRUE(CheckProgram(vertex, withCoordinates, MinimumLimits).empty());

    // gl_PointCoord needs only two columns, but the four-column variables leave none free, so it
    // opens a ninth row.
    const std::string withPoint =
        fragment + "void main()\n{\n    gl_FragColor = " + reads + " + vec4(gl_PointCoord, 0.0, 0.0);\n}\n";
    const std::vector<std::string> broken = CheckProgram(vertex, withPoint, MinimumLimits);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0], "varyings do not pack into 8 vectors (9 rows)");
}

} // namespace
} // namespace lumora::test::gl
