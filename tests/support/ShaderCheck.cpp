/*
 * Checks a pair of GLSL ES shaders against a set of limits by reading their text, without
 * compiling them, and answers with a message for each broken rule found. Each source is cut into
 * tokens, from which `Shader` gathers declarations, a count of every name, constants and loop
 * indices in one pass. `CheckProgram` then turns the used variables into slots, which it either
 * packs into a grid of four-column rows with `Packs` or simply counts, and looks through the
 * tokens for indices and texture calls that are not allowed.
 */
#include "ShaderCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>

namespace lumora::test::gl {
namespace {

// Rows and columns are the room that a variable takes in the packing grid, which is four columns
// wide.
struct Type {
    std::string_view name;
    int rows;
    int columns;
    bool sampler = false;
};

// A mat2 is entered as two full rows of four, as the GLSL ES packing rules count it, so nothing
// can share its rows.
constexpr Type Types[] = {
    {"float", 1, 1},
    {"int", 1, 1},
    {"bool", 1, 1},
    {"vec2", 1, 2},
    {"ivec2", 1, 2},
    {"bvec2", 1, 2},
    {"vec3", 1, 3},
    {"ivec3", 1, 3},
    {"bvec3", 1, 3},
    {"vec4", 1, 4},
    {"ivec4", 1, 4},
    {"bvec4", 1, 4},
    {"mat2", 2, 4},
    {"mat3", 3, 3},
    {"mat4", 4, 4},
    {"sampler2D", 1, 1, true},
    {"samplerCube", 1, 1, true},
};

constexpr std::string_view TextureFunctions[] = {"texture2D",        "texture2DLod", "texture2DProj",
                                                 "texture2DProjLod", "textureCube",  "textureCubeLod"};

const Type* FindType(std::string_view name)
{
    for (const Type& type : Types) {
        if (type.name == name)
            return &type;
    }
    return nullptr;
}

bool IsIdentifier(std::string_view token)
{
    // The cast matters because `isalpha` is undefined for a negative char, which a byte outside
    // ASCII can be.
    return !token.empty() && (std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '_');
}

// A leading dot counts too, for literals such as ".5". A swizzle such as ".xyz" is therefore also
// taken as a number and never as a name.
bool IsNumber(std::string_view token)
{
    return !token.empty() && (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '.');
}

/// The source's tokens, without comments and preprocessor lines. Operators come one character at a time.
std::vector<std::string_view> Tokenize(std::string_view source)
{
    // The tokens are views into `source`, so its text must outlive them.
    std::vector<std::string_view> tokens;
    bool lineStart = true;
    for (size_t i = 0; i < source.size();) {
        const char c = source[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (lineStart && c == '#') {
            // Stops at the line break rather than after it, so that the next turn sees it and sets
            // `lineStart` again.
            i = std::min(source.find('\n', i), source.size());
        } else if (source.substr(i, 2) == "//") {
            i = std::min(source.find('\n', i), source.size());
        } else if (source.substr(i, 2) == "/*") {
            const size_t end = source.find("*/", i + 2);
            // A comment that is never closed swallows the rest of the source.
            i = end == std::string_view::npos ? source.size() : end + 2;
        } else {
            // Spaces and comments leave the flag alone, so an indented '#' still starts a
            // preprocessor line. After a real token on the same line it does not.
            lineStart = false;
            size_t end = i + 1;
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.') {
                // A dot or an exponent's sign continues only a token that began as a number:
                // "1.0e-3" stays whole, "1.0-x" becomes "1.0", "-" and "x", and "v.xy" becomes "v"
                // and ".xy".
                while (end < source.size() &&
                       (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_' ||
                        (IsNumber(source.substr(i, 1)) &&
                         (source[end] == '.' || ((source[end] == '-' || source[end] == '+') &&
                                                 (source[end - 1] == 'e' || source[end - 1] == 'E'))))))
                    ++end;
            }
            tokens.push_back(source.substr(i, end - i));
            i = end;
        }
    }
    return tokens;
}

enum class Storage { Uniform, Varying, Attribute };

struct Variable {
    Storage storage;
    const Type* type;
    std::string name;
    int count; // 1 unless an array
};

/// One shader as the rules see it.
struct Shader {
    explicit Shader(std::string_view source) : tokens(Tokenize(source))
    {
        // Counts open braces, so that storage qualifiers are read only outside function bodies.
        // Constants and loop indices are gathered at any depth.
        int depth = 0;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const std::string_view token = tokens[i];
            depth += token == "{" ? 1 : token == "}" ? -1 : 0;
            // Counts the declaration itself as well, which is why `IsUsed` asks for more than one.
            if (IsIdentifier(token))
                ++uses[std::string(token)];
            // The readers take the position by value, so this loop still passes over the declared
            // names and counts them.
            if (depth == 0 && (token == "uniform" || token == "varying" || token == "attribute"))
                ReadDeclaration(i);
            else if (token == "const")
                ReadNames(i + 1, constants);
            else if (token == "for" && i + 1 < tokens.size() && tokens[i + 1] == "(")
                ReadNames(i + 2, loopIndices);
        }
    }

    /// `uniform highp vec4 a[4], b;`
    void ReadDeclaration(size_t i)
    {
        const Storage storage = tokens[i] == "uniform"   ? Storage::Uniform
                                : tokens[i] == "varying" ? Storage::Varying
                                                         : Storage::Attribute;
        ++i;
        while (i < tokens.size() && (tokens[i] == "lowp" || tokens[i] == "mediump" || tokens[i] == "highp"))
            ++i;
        const Type* type = i < tokens.size() ? FindType(tokens[i]) : nullptr;
        // A type that is not in the table, such as a struct, leaves the declaration out of all
        // later checks.
        if (!type)
            return;
        for (++i; i < tokens.size() && IsIdentifier(tokens[i]); ++i) {
            Variable variable{storage, type, std::string(tokens[i]), 1};
            // The size must be a single token. For `a[4], b` the step of 3 moves from "a" to "]",
            // the step past the comma check lands on ",", and the loop's own step reaches "b".
            if (i + 3 < tokens.size() && tokens[i + 1] == "[" && tokens[i + 3] == "]") {
                variable.count = std::max(std::atoi(std::string(tokens[i + 2]).c_str()), 1);
                i += 3;
            }
            variables.push_back(variable);
            if (i + 1 >= tokens.size() || tokens[i + 1] != ",")
                break;
            ++i;
        }
    }

    /// The names that a declaration at `i` (`highp int k = 2, m = 3`) introduces, without its initialisers' words.
    void ReadNames(size_t i, std::set<std::string>& names)
    {
        while (i < tokens.size() && (tokens[i] == "lowp" || tokens[i] == "mediump" || tokens[i] == "highp"))
            ++i;
        if (i + 1 < tokens.size() && FindType(tokens[i]) && IsIdentifier(tokens[i + 1]))
            names.insert(std::string(tokens[i + 1]));
    }

    /// Declared and named at least once more.
    bool IsUsed(const Variable& variable) const
    {
        // Goes by the name alone, wherever it stands. Names in comments and preprocessor lines do
        // not count, since the tokenizer has dropped them.
        const auto found = uses.find(variable.name);
        return found != uses.end() && found->second > 1;
    }

    bool Calls(std::string_view function) const
    {
        // Only a name directly followed by "(" is a call, so one that is merely mentioned does not
        // match.
        for (size_t i = 0; i + 1 < tokens.size(); ++i) {
            if (tokens[i] == function && tokens[i + 1] == "(")
                return true;
        }
        return false;
    }

    /// Every index of the array that is not made of literals, constants and loop indices, written out.
    std::vector<std::string> FindVariableIndices(const std::string& array) const
    {
        std::vector<std::string> found;
        for (size_t i = 0; i + 1 < tokens.size(); ++i) {
            if (tokens[i] != array || tokens[i + 1] != "[")
                continue;
            std::string index;
            bool constant = true;
            int depth = 0;
            // Follows nested brackets until the first one closes: in `a[b[0]]` the depth runs 1,
            // 2, 1, 0. The text is added before the test for the end, so the message includes the
            // last bracket.
            for (size_t j = i + 1; j < tokens.size(); ++j) {
                const std::string_view token = tokens[j];
                depth += token == "[" ? 1 : token == "]" ? -1 : 0;
                index += token;
                if (depth == 0)
                    break;
                // "int" and "float" are let through because they stand for conversions:
                // `a[int(k)]` depends only on `k`. Numbers and operators are not identifiers and
                // never make an index variable.
                if (IsIdentifier(token) && token != "int" && token != "float" &&
                    !constants.contains(std::string(token)) && !loopIndices.contains(std::string(token)))
                    constant = false;
            }
            if (!constant)
                found.push_back(array + index);
        }
        return found;
    }

    std::vector<std::string_view> tokens;
    std::vector<Variable> variables;
    std::map<std::string, int> uses;
    std::set<std::string> constants;
    std::set<std::string> loopIndices;
};

Slot SlotOf(const Type& type, int count)
{
    // An array takes its element's rows once per element: `vec4 a[4]` gives 4 rows of 4 columns,
    // `mat3 b[2]` gives 6 rows of 3.
    return {type.rows * count, type.columns};
}

/// The used variables of that storage, samplers aside.
std::vector<Slot> CollectSlots(const Shader& shader, Storage storage)
{
    std::vector<Slot> slots;
    for (const Variable& variable : shader.variables) {
        // Samplers are left out because they are counted as texture units instead.
        if (variable.storage == storage && !variable.type->sampler && shader.IsUsed(variable))
            slots.push_back(SlotOf(*variable.type, variable.count));
    }
    return slots;
}

// The sum before any packing. Two vec2 count as 2 rows here although they fit side by side in one.
int CountRows(const std::vector<Slot>& slots)
{
    int rows = 0;
    for (const Slot& slot : slots)
        rows += slot.rows;
    return rows;
}

/// The texture units that the shader's used samplers take, by name.
std::map<std::string, int> CollectSamplers(const Shader& shader)
{
    std::map<std::string, int> samplers;
    for (const Variable& variable : shader.variables) {
        if (variable.type->sampler && shader.IsUsed(variable))
            samplers[variable.name] = variable.count;
    }
    return samplers;
}

int CountUnits(const std::map<std::string, int>& samplers)
{
    int units = 0;
    for (const auto& [name, count] : samplers)
        units += count;
    return units;
}

/// Runs of free rows in one column, as first row and length.
std::vector<std::pair<int, int>> FreeRuns(const std::vector<std::array<bool, 4>>& grid, int column)
{
    std::vector<std::pair<int, int>> runs;
    for (int row = 0; row < static_cast<int>(grid.size());) {
        if (grid[row][column]) {
            ++row;
            continue;
        }
        const int first = row;
        while (row < static_cast<int>(grid.size()) && !grid[row][column])
            ++row;
        runs.emplace_back(first, row - first);
    }
    return runs;
}

// Does not test bounds or whether a cell is free; `Packs` settles both before it calls this.
void Fill(std::vector<std::array<bool, 4>>& grid, int firstRow, int rows, int firstColumn, int columns)
{
    for (int row = firstRow; row < firstRow + rows; ++row) {
        for (int column = firstColumn; column < firstColumn + columns; ++column)
            grid[row][column] = true;
    }
}

void CheckUniforms(const char* stage, const Shader& shader, int limit, std::vector<std::string>& broken)
{
    const std::vector<Slot> uniforms = CollectSlots(shader, Storage::Uniform);
    if (!Packs(uniforms, limit)) {
        // The row count is the unpacked sum, given as a hint of the size; the verdict comes from
        // `Packs` alone.
        broken.push_back(std::string(stage) + " uniforms do not pack into " + std::to_string(limit) + " vectors (" +
                         std::to_string(CountRows(uniforms)) + " rows)");
    }
}

} // namespace

// Greedy packing in the manner of the GLSL ES rules: wide variables first, then pairs of columns,
// then single columns in the gaps that are left. No variables fit into any limit.
bool Packs(std::vector<Slot> variables, int rows)
{
    // The later steps rely on this order, widest first and then longest. Each loop goes on where
    // the one before stopped, so a variable out of order would be handled by the wrong step.
    std::stable_sort(variables.begin(), variables.end(), [](const Slot& a, const Slot& b) {
        return a.columns != b.columns ? a.columns > b.columns : a.rows > b.rows;
    });
    // A negative limit gives an empty grid, in which any variable fails.
    std::vector<std::array<bool, 4>> grid(std::max(rows, 0), std::array<bool, 4>{});
    int top = 0;
    size_t i = 0;
    for (; i < variables.size() && variables[i].columns >= 3; ++i) {
        if (top + variables[i].rows > rows)
            return false;
        // Starts at column 0, so a three-column variable leaves column 3 free for the
        // single-column step.
        Fill(grid, top, variables[i].rows, 0, variables[i].columns);
        top += variables[i].rows;
    }
    // Columns 0 and 1 fill from the top down, 2 and 3 from the bottom up.
    const int available = rows - top;
    int downward = 0, upward = 0;
    for (; i < variables.size() && variables[i].columns == 2; ++i) {
        const int length = variables[i].rows;
        // With 8 rows and `top` at 2, 6 are available. Lengths 4, 3 and 2 go like this: 4 goes
        // down into rows 2 to 5, 3 no longer fits there and goes up into rows 5 to 7 of the other
        // pair, and 2 fills rows 6 and 7 of the first.
        if (downward + length <= available) {
            Fill(grid, top + downward, length, 0, 2);
            downward += length;
        } else if (upward + length <= available) {
            upward += length;
            Fill(grid, rows - upward, length, 2, 2);
        } else {
            return false;
        }
    }
    for (; i < variables.size(); ++i) {
        // The starting length is one more than the longest possible run, so that even a wholly
        // free column counts as better.
        int bestColumn = -1, bestRow = 0, bestLength = rows + 1;
        for (int column = 0; column < 4; ++column) {
            for (const auto& [first, length] : FreeRuns(grid, column)) {
                // Takes the shortest run that is long enough, which keeps long runs for others. On
                // a tie the first found stays, that is the lowest column and then the lowest row.
                if (length >= variables[i].rows && length < bestLength) {
                    bestColumn = column;
                    bestRow = first;
                    bestLength = length;
                }
            }
        }
        // A variable cannot be split: an array of 3 floats fails when the free runs are 2 and 2.
        if (bestColumn < 0)
            return false;
        Fill(grid, bestRow, variables[i].rows, bestColumn, 1);
    }
    return true;
}

std::vector<std::string> CheckProgram(std::string_view vertexSource, std::string_view fragmentSource,
                                      const Limits& limits)
{
    // Both keep views into the sources, which the caller holds for the length of this call.
    const Shader vertex(vertexSource), fragment(fragmentSource);
    std::vector<std::string> broken;

    for (const Variable& variable : fragment.variables) {
        // Samplers are declared as uniforms, so arrays of them fall under this check too.
        if (variable.storage == Storage::Uniform && variable.count > 1) {
            for (const std::string& index : fragment.FindVariableIndices(variable.name))
                broken.push_back("fragment uniform array indexed by a non-constant expression: " + index);
        }
    }
    for (const Variable& variable : vertex.variables) {
        // In the vertex shader only sampler arrays are held to constant indices; other uniform
        // arrays may be indexed freely.
        if (variable.type->sampler && variable.count > 1) {
            for (const std::string& index : vertex.FindVariableIndices(variable.name))
                broken.push_back("vertex sampler array indexed by a non-constant expression: " + index);
        }
    }

    if (limits.vertexTextureUnits == 0) {
        // Gives one message for each function that is called, however often it is called.
        for (const std::string_view function : TextureFunctions) {
            if (vertex.Calls(function))
                broken.push_back("vertex texture fetch (" + std::string(function) + ") with no vertex texture unit");
        }
    }
    const std::map<std::string, int> vertexSamplers = CollectSamplers(vertex);
    const std::map<std::string, int> fragmentSamplers = CollectSamplers(fragment);
    std::map<std::string, int> allSamplers = vertexSamplers;
    allSamplers.insert(fragmentSamplers.begin(), fragmentSamplers.end());
    const std::pair<const char*, std::pair<int, int>> units[] = {
        {"vertex", {CountUnits(vertexSamplers), limits.vertexTextureUnits}},
        {"fragment", {CountUnits(fragmentSamplers), limits.fragmentTextureUnits}},
        {"combined", {CountUnits(allSamplers), limits.combinedTextureUnits}},
    };
    for (const auto& [stage, counts] : units) {
        // Taking exactly as many units as the limit is allowed.
        if (counts.first > counts.second) {
            broken.push_back(std::string(stage) + " samplers take " + std::to_string(counts.first) + " of " +
                             std::to_string(counts.second) + " texture units");
        }
    }

    CheckUniforms("vertex", vertex, limits.vertexUniformVectors, broken);
    CheckUniforms("fragment", fragment, limits.fragmentUniformVectors, broken);

    // A varying counts once, whichever stage names it; so do the built-in inputs that the fragment shader reads.
    std::map<std::string, Slot> varyings;
    // A name that both stages use is stored twice under the same key, so the fragment shader's
    // size is the one that stays.
    for (const Shader* shader : {&vertex, &fragment}) {
        for (const Variable& variable : shader->variables) {
            if (variable.storage == Storage::Varying && shader->IsUsed(variable))
                varyings[variable.name] = SlotOf(*variable.type, variable.count);
        }
    }
    const std::pair<const char*, Slot> builtIns[] = {
        {"gl_FragCoord", {1, 4}}, {"gl_PointCoord", {1, 2}}, {"gl_FrontFacing", {1, 1}}};
    for (const auto& [name, slot] : builtIns) {
        // One mention is enough here, unlike in `IsUsed`, because built-ins have no declaration to
        // count.
        if (fragment.uses.contains(name))
            varyings[name] = slot;
    }
    std::vector<Slot> varyingSlots;
    for (const auto& [name, slot] : varyings)
        varyingSlots.push_back(slot);
    // The map yields the varyings sorted by name, but `Packs` puts them in its own order first.
    if (!Packs(varyingSlots, limits.varyingVectors)) {
        broken.push_back("varyings do not pack into " + std::to_string(limits.varyingVectors) + " vectors (" +
                         std::to_string(CountRows(varyingSlots)) + " rows)");
    }

    // Attributes are not packed: each row takes a whole slot, so a float costs 1 like a vec4, and
    // a mat4 costs 4.
    const int attributes = CountRows(CollectSlots(vertex, Storage::Attribute));
    if (attributes > limits.vertexAttributes) {
        broken.push_back("attributes take " + std::to_string(attributes) + " of " +
                         std::to_string(limits.vertexAttributes) + " slots");
    }
    // Empty when no rule was found broken. No check stops the others, so one program can collect
    // several messages.
    return broken;
}

} // namespace lumora::test::gl
