// The shaders of a material's program as a device of given limits gets them, written without a GL context.

#include "support/EngineTest.h"

#include "GlesProgram.h"

#include <lumora/material/blocks/MaterialBlocks.h>
#include <lumora/material/graph/MaterialProperty.h>
#include <lumora/material/library/MaterialBuilders.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/render/particles/ParticleSystem.h>
#include <lumora/scene/content/LibraryManager.h>

#include <algorithm>
#include <list>
#include <regex>
#include <set>

namespace lumora::test {
namespace {

using namespace zandel;
using namespace zandel::gles20;
using namespace zandel::backend;

// The least that OpenGL ES 2.0 lets a driver answer for each limit. A vertex shader may have no
// texture units at all, so a graph that samples for each vertex does not fit here.
constexpr GlLimits MinimumLimits{.vertexUniformVectors = 128,
                                 .fragmentUniformVectors = 16,
                                 .varyingVectors = 8,
                                 .vertexTextureUnits = 0,
                                 .fragmentTextureUnits = 8,
                                 .combinedTextureUnits = 8,
                                 .vertexAttributes = 8};

/// As large as Mesa's.
constexpr GlLimits LargeLimits{.vertexUniformVectors = 4096,
                               .fragmentUniformVectors = 1024,
                               .varyingVectors = 32,
                               .vertexTextureUnits = 16,
                               .fragmentTextureUnits = 16,
                               .combinedTextureUnits = 32,
                               .vertexAttributes = 16};

/// Answers the vertex uniform vectors as the GL device does: 16 fewer than GL has.
struct LimitedDevice : GraphicsDevice {
    // Within the initialiser's parentheses `vectors` is the parameter, not the member. A limit of
    // 128 is answered as 112; the subtraction is unsigned, so the limit must be at least 16.
    explicit LimitedDevice(unsigned vectors) : vectors(vectors - 16) {}
    unsigned GetMaxVertexUniformVectors() override { return vectors; }
    const Matrix4& GetViewMatrix() override { return identity; }
    const Matrix4& GetProjectionMatrix() override { return identity; }

    unsigned vectors;
    // Both matrix getters answer a reference to this member, so what they answer lasts only as
    // long as the device.
    Matrix4 identity;
};

// Compile gives a material an instance, settles the instance's configuration and compiles the
// program for it. The limits come in only afterwards, at WriteShaders, so one program can be
// written for several devices.
class ShaderWriterTest : public EngineTest {
protected:
    /// The program of the instance's configuration; the instance is kept for as long as the test runs.
    const Program& Compile(const Ref<Material>& material)
    {
        // Stands in for a program that could not be had, so that a test goes on with an empty
        // program instead of a dangling reference. It is static because the caller gets a
        // reference.
        static const Program none;
        if (!material)
            return none;
        MaterialProperty& instance = m_instances.emplace_back();
        EXPECT_TRUE(instance.SetMaterial(material));
        // The configuration is dereferenced in the next step, so it has to be settled here, after
        // the material is set.
        instance.EnsureConfig();
        m_programs.push_back(CompileProgram(*material, *instance.GetConfig()));
        EXPECT_TRUE(m_programs.back().has_value());
        // A failed compilation has been recorded as a test failure by now; its empty optional
        // stays in the list and the caller gets the empty program.
        return m_programs.back() ? *m_programs.back() : none;
    }

    /// The colour of a material that has nothing else: its position is the vertex's.
    const Program& CompilePlain(const MaterialBlockExpression_Vector4& color)
    {
        // The position passes through without a transform, so the uniforms and varyings that a
        // test counts come from the colour's graph and from what the writer itself adds.
        const Ref<Material> material = new Material;
        const auto position = MaterialLibrary::CreateBlock<MaterialBlock_PerVertexVariable<Vector4>>(u"Position_in");
        material->Position_In.Connect(position->Variable_Out);
        material->Color_In.Connect(*color.output);
        EXPECT_TRUE(material->Init());
        return Compile(material);
    }

private:
    // Lists, because adding to a list leaves its earlier elements where they are: a test may hold
    // the references of several Compile calls at once, which a growing vector would break. The
    // instances are declared first, so they are destroyed after the programs.
    std::list<MaterialProperty> m_instances;
    std::list<std::optional<Program>> m_programs;
};

/// The capacity of the array of that name.
unsigned CapacityOf(const ShaderSources& sources, uint32_t nameHash)
{
    // Capacities are kept by block, so the name is compared by its hash. The answer counts
    // vectors, not elements: an array of 21 four-vector transforms takes 84.
    for (const auto& [block, capacity] : sources.arrayCapacities) {
        if (block->GetNameHash() == nameHash)
            return capacity.vectors;
    }
    ADD_FAILURE() << "no such array";
    return 0;
}

TEST_F(ShaderWriterTest, ABatchOfParticlesFitsTheArraysThatItsShaderDeclares)
{
    for (const GlLimits& limits : {MinimumLimits, LargeLimits}) {
        SCOPED_TRACE(limits.vertexUniformVectors);
        LimitedDevice device(limits.vertexUniformVectors);
        // The second round starts the particles again with no shutdown between, and the batch has
        // to follow the new device instead of keeping the first one's size.
        ASSERT_TRUE(ParticleSystem::StaticInit(device));
        // The 16 is what LimitedDevice holds back, and each particle takes five vectors: four of
        // transform and one of colour. 128 gives 107 / 5 = 21 particles, 4096 gives 4075 / 5 =
        // 815; the remainder is dropped.
        const unsigned batch = (limits.vertexUniformVectors - 16 - 5) / 5;
        ASSERT_EQ(ParticleSystem::s_particlesPerDraw, batch);

        // The third argument says that the transform comes with the vertices. The sizes are
        // compared with the batch that the particle system has just worked out, so the two
        // calculations cannot drift apart unseen.
        const ShaderSources sources = WriteShaders(Compile(ParticleSystem::s_spriteMaterial), limits, true);
        EXPECT_GE(CapacityOf(sources, "ParticleTransforms"_id), 4 * batch);
        EXPECT_GE(CapacityOf(sources, "ParticleColors"_id), batch);
        EXPECT_LE(sources.needs.vertexUniformVectors, limits.vertexUniformVectors);
        EXPECT_FALSE(FindExcess(sources.needs, limits));
    }
    ParticleSystem::StaticShutdown();
}

/// The element of "Palette" that `index` names, as the surface colour.
MaterialBlockExpression_Vector4 ReadPalette(MaterialOutputOf<int>& index, std::vector<Ref<MaterialBlock>>& keep)
{
    const auto array = MaterialLibrary::CreateBlock<MaterialBlock_ArrayGlobalVariable<Vector4>>(u"Palette");
    const auto element = MaterialLibrary::CreateBlock<MaterialBlock_Index<Vector4>>();
    element->Variable_In.Connect(array->Variable_Out);
    element->Index_In.Connect(index);
    // The caller's list holds both blocks once the local references end, since the graph that
    // reads the element is compiled only after this returns.
    keep.insert(keep.end(), {array, element});
    return element->Variable_Out;
}

// Reads one palette by a literal index and by one computed for each fragment, with the 16 uniform
// vectors of the minimum, and checks the text of the subscript, the declared size and the count of
// needs against one another.
TEST_F(ShaderWriterTest, AFragmentShaderIndexesItsArraysByConstantsAndHasItsOwnRoom)
{
    std::vector<Ref<MaterialBlock>> keep;
    const auto number = MaterialLibrary::CreateBlock<MaterialBlock_Literal<int>>();
    number->Value = 2;
    const auto u = MaterialLibrary::CreateBlock<MaterialBlock_InterpolatedGlobalValue<RealFloat>>();
    u->Variable_In.Connect(
        MaterialLibrary::CreateBlock<MaterialBlock_PerVertexVariable<RealFloat>>(u"UV0_in")->Variable_Out);
    const auto computed = MaterialLibrary::CreateBlock<MaterialBlock_FloatToInt>();
    computed->Variable_In.Connect(u->Variable_Out);

    // A literal 2 goes straight into the subscript, plus 0 for the element's first vector. A
    // computed index may only show as a loop's counter, times the one vector that a Vector4 takes;
    // GLSL ES 1.00 counts loop counters among its constant-index expressions.
    const struct {
        MaterialOutputOf<int>& index;
        const char* element;
    } cases[] = {{number->Value_Out, R"(\[2 \+ 0\]\.x)"}, {computed->Variable_Out, R"(\[k\d+ \* 1 \+ 0\]\.x)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        const ShaderSources sources = WriteShaders(CompilePlain(ReadPalette(c.index, keep)), MinimumLimits, true);
        // No index computed outside a loop: GLSL ES 1.00 allows only constant-index expressions there.
        EXPECT_TRUE(std::regex_search(sources.fragment, std::regex(c.element))) << sources.fragment;
        EXPECT_FALSE(std::regex_search(sources.fragment, std::regex(R"(\[i\d+ )"))) << sources.fragment;
        // The match holds iterators into sources.fragment, not a copy of its text, so it can leave
        // the lambda only because that string outlives it. The pattern takes an array's name with
        // or without a leading f.
        const std::smatch declared = [&] {
            std::smatch match;
            EXPECT_TRUE(std::regex_search(sources.fragment, match, std::regex(R"(uniform vec4 f?a\d+\[(\d+)\])")));
            return match;
        }();
        // The size in the text and the capacity reported to the caller have to be the same number,
        // or values would be uploaded past the array or left out of it.
        EXPECT_EQ(std::stoul(declared[1]), CapacityOf(sources, "Palette"_id));
        // Sixteen less its own vector, one for the count and four for the compiler.
        EXPECT_EQ(CapacityOf(sources, "Palette"_id), 10u);
        EXPECT_LE(sources.needs.fragmentUniformVectors, MinimumLimits.fragmentUniformVectors);
        EXPECT_FALSE(FindExcess(sources.needs, MinimumLimits));
    }
}

/// The names of the uniforms that a shader declares, samplers aside.
std::set<std::string> ReadUniformNames(const std::string& source)
{
    // A sorted set, as std::set_intersection needs its two ranges sorted.
    std::set<std::string> names;
    // A precision is passed over without being captured, so the first group is the type and the
    // second the name. The name ends at a bracket: "uniform highp vec4 a3[10];" gives "a3".
    const std::regex declaration(R"(uniform (?:(?:lowp|mediump|highp) )?(\w+) (\w+))");
    for (auto match = std::sregex_iterator(source.begin(), source.end(), declaration); match != std::sregex_iterator();
         ++match) {
        if (!(*match)[1].str().starts_with("sampler"))
            names.insert((*match)[2]);
    }
    return names;
}

TEST_F(ShaderWriterTest, NoUniformButASamplerHasOneNameInBothShaders)
{
    // GLSL ES 1.00 holds a uniform that both shaders declare to one precision, and a fragment shader may lack the
    // vertex shader's high precision: a global, an element and a texture's reading that both shaders need.
    std::vector<Ref<MaterialBlock>> keep;
    // This global is used for the position as well as for the colour, so both shaders have to
    // declare it, whatever the block's name suggests.
    const auto tint = MaterialLibrary::CreateBlock<MaterialBlock_FragmentGlobalVariable<Vector4>>(u"Tint");
    const auto number = MaterialLibrary::CreateBlock<MaterialBlock_Literal<int>>();
    const MaterialBlockExpression_Vector4 element = ReadPalette(number->Value_Out, keep);
    const auto map = MaterialLibrary::CreateBlock<MaterialBlock_TextureVariable>(u"Map");
    // Each call makes its own texture block around the same tint, element and map, so the two
    // graphs differ only in where the coordinates come from: the attribute itself for the
    // position, its interpolated value for the colour.
    const auto sample = [&](MaterialOutputOf<Vector2>& uv) {
        const auto block = MaterialLibrary::CreateBlock<MaterialBlock_Texture>();
        block->Sampler_In.Connect(map->Variable_Out);
        block->UV_In.Connect(uv);
        keep.push_back(block);
        return MakeMultiply4(MakeMultiply4(tint->Variable_Out, element), block->Color_Out);
    };
    const auto uv = MaterialLibrary::CreateBlock<MaterialBlock_PerVertexVariable<Vector2>>(u"UV0_in");
    const auto interpolated = MaterialLibrary::CreateBlock<MaterialBlock_InterpolatedGlobalValue<Vector2>>();
    interpolated->Variable_In.Connect(uv->Variable_Out);
    const auto position = MaterialLibrary::CreateBlock<MaterialBlock_PerVertexVariable<Vector4>>(u"Position_in");
    const Ref<Material> material = new Material;
    // Sampling for the position puts the texture, the global and the array into the vertex shader.
    material->Position_In.Connect(*MakeMultiply4(position->Variable_Out, sample(uv->Variable_Out)).output);
    material->Color_In.Connect(*sample(interpolated->Variable_Out).output);
    ASSERT_TRUE(material->Init());

    // The vertex shader samples here, which needs the larger limits: the minimum has no texture
    // unit for it.
    const ShaderSources sources = WriteShaders(Compile(material), LargeLimits, true);
    const std::set<std::string> vertex = ReadUniformNames(sources.vertex);
    const std::set<std::string> fragment = ReadUniformNames(sources.fragment);
    // A global, an array and its count, and a reading each.
    EXPECT_GE(vertex.size(), 5u) << sources.vertex;
    EXPECT_GE(fragment.size(), 5u) << sources.fragment;
    std::vector<std::string> shared;
    std::set_intersection(vertex.begin(), vertex.end(), fragment.begin(), fragment.end(), std::back_inserter(shared));
    // What is streamed into an expectation is evaluated only when it fails, so front() is not
    // reached while the vector is empty.
    EXPECT_TRUE(shared.empty()) << shared.front() << " in\n" << sources.vertex << "\nand\n" << sources.fragment;
}

/// Every number in a shader's text.
std::vector<double> ReadNumbers(const std::string& source)
{
    std::vector<double> numbers;
    // Only numbers with a point or an exponent are read, and without their sign; whole numbers,
    // such as subscripts, and digits within a name are passed over. "vec4(-0.5, 1e-4, 2)" gives
    // 0.5 and 0.0001.
    const std::regex number(R"((?:^|[^\w.])(\d+\.\d*(?:e[-+]?\d+)?|\d+e[-+]?\d+))");
    for (auto match = std::sregex_iterator(source.begin(), source.end(), number); match != std::sregex_iterator();
         ++match)
        numbers.push_back(std::stod((*match)[1]));
    return numbers;
}

TEST_F(ShaderWriterTest, AFragmentShaderHoldsNoConstantBelowMediumPrecision)
{
    // A texture, whose colours may come multiplied by their alpha, and a direction normalised for each fragment.
    const auto uv = MaterialLibrary::CreateBlock<MaterialBlock_InterpolatedGlobalValue<Vector2>>();
    uv->Variable_In.Connect(
        MaterialLibrary::CreateBlock<MaterialBlock_PerVertexVariable<Vector2>>(u"UV0_in")->Variable_Out);
    const auto sample = MaterialLibrary::CreateBlock<MaterialBlock_Texture>();
    sample->Sampler_In.Connect(MaterialLibrary::CreateBlock<MaterialBlock_TextureVariable>(u"Map")->Variable_Out);
    sample->UV_In.Connect(uv->Variable_Out);
    const auto normal = MaterialLibrary::CreateBlock<MaterialBlock_InterpolatedGlobalValue<Vector3>>();
    normal->Variable_In.Connect(
        MaterialLibrary::CreateBlock<MaterialBlock_PerVertexVariable<Vector3>>(u"Normal_in")->Variable_Out);
    // Both addresses stay good although the second call adds a program after the first, because
    // the fixture keeps its programs in a list.
    const Program* programs[] = {&CompilePlain(sample->Color_Out),
                                 &CompilePlain(MaterialLibrary::MakeConstructor431(
                                     MakeNormalize3(normal->Variable_Out), MaterialLibrary::MakeLiteralReal(1)))};
    // Two to the power of -14, about 0.000061, is the least magnitude that GLSL ES 1.00 asks of
    // medium precision. A smaller constant, such as one that keeps a divisor from zero, may itself
    // become zero there.
    constexpr double Least = 1.0 / 16384;
    for (const Program* program : programs) {
        const std::string fragment = WriteShaders(*program, MinimumLimits, true).fragment;
        // Compared as a float, because a shortened decimal can lie a hair below the value it
        // stands for: 6.1035156e-05 is less than the bound as a double and equal to it as a float.
        // Zero is exact at any precision.
        for (const double number : ReadNumbers(fragment))
            EXPECT_TRUE(number == 0.0 || static_cast<float>(number) >= Least) << number << " in\n" << fragment;
    }
}

TEST_F(ShaderWriterTest, TheNeedsOfAProgramAreCountedAsGlslEsPacksThem)
{
    // Six interpolated vectors and the window position; a texture sampled where each vertex is.
    std::vector<Ref<MaterialBlock>> keep;
    const auto normal = MaterialLibrary::CreateBlock<MaterialBlock_PerVertexVariable<Vector4>>(u"Normal_in");
    MaterialBlockExpression_Vector4 sum = MaterialLibrary::CreateBlock<MaterialBlock_FragmentPosition>()->Value_Out;
    for (int i = 0; i < 6; ++i) {
        const auto passed = MaterialLibrary::CreateBlock<MaterialBlock_InterpolatedGlobalValue<Vector4>>();
        // The last component runs from 0 to 5, so the six products differ and one varying cannot
        // serve for two of them.
        passed->Variable_In.Connect(
            *MakeMultiply4(normal->Variable_Out,
                           MaterialLibrary::MakeConstructor431(MakeLiteralVector3({1, 1, 1}),
                                                               MaterialLibrary::MakeLiteralReal(float(i))))
                 .output);
        keep.push_back(passed);
        sum = MakeMultiply4(sum, passed->Variable_Out);
    }
    const auto sample = MaterialLibrary::CreateBlock<MaterialBlock_Texture>();
    sample->Sampler_In.Connect(MaterialLibrary::CreateBlock<MaterialBlock_TextureVariable>(u"Map")->Variable_Out);
    // The coordinates come straight from the attribute, with no interpolation between, so the
    // texture is read in the vertex shader and counts against the vertex units.
    sample->UV_In.Connect(
        MaterialLibrary::CreateBlock<MaterialBlock_PerVertexVariable<Vector2>>(u"UV0_in")->Variable_Out);
    sum = MakeMultiply4(sum, sample->Color_Out);

    // Sources are answered for a program that is over the limits too; it is FindExcess that tells,
    // so a caller has to ask it before using them.
    const ShaderSources sources = WriteShaders(CompilePlain(sum), MinimumLimits, true);
    EXPECT_GE(sources.needs.varyingVectors, 7u);
    EXPECT_EQ(sources.needs.vertexTextureUnits, 1u);
    const Excess excess = FindExcess(sources.needs, MinimumLimits);
    ASSERT_TRUE(excess);
    EXPECT_STREQ(excess.limit, "GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS");
    EXPECT_EQ(excess.needed, 1u);
    EXPECT_EQ(excess.available, 0u);
}

TEST_F(ShaderWriterTest, ABatchReadsPositionsTakenByTheTransformOnlyWhereItUsesTheTransformForNothingElse)
{
    // The position projected as the built-in materials project it; the colour plain, or the vertex colour projected
    // too.
    const auto project = [](const auto& transform, const char16_t* name, const char16_t* attribute) {
        // Takes the transform from outside, so that two projections can share one transform block;
        // that sharing is what the second material is about.
        const auto block = MaterialLibrary::CreateBlock<MaterialBlock_MatrixTransform4>(name);
        block->Transform_In.Connect(transform->Variable_Out);
        block->Coord_In.Connect(
            MaterialLibrary::CreateBlock<MaterialBlock_PerVertexVariable<Vector4>>(attribute)->Variable_Out);
        return block;
    };
    const auto makeMaterial = [&](bool colorProjected) {
        const auto transform =
            MaterialLibrary::CreateBlock<MaterialBlock_VertexGlobalVariable<Matrix4>>(u"WorldToView");
        const Ref<Material> material = new Material;
        material->Position_In.Connect(project(transform, u"Project", u"Position_in")->Coord_Out);
        if (colorProjected) {
            const auto interpolated =
                MaterialLibrary::CreateBlock<MaterialBlock_InterpolatedGlobalValue<Vector4>>(u"Lit");
            interpolated->Variable_In.Connect(project(transform, u"ProjectColor", u"Color_in")->Coord_Out);
            material->Color_In.Connect(interpolated->Variable_Out);
        } else {
            const auto green = MaterialLibrary::CreateBlock<MaterialBlock_Literal<Vector4>>();
            green->Value = Vector4(0.0f, 1.0f, 0.0f, 1.0f);
            material->Color_In.Connect(green->Value_Out);
        }
        EXPECT_TRUE(material->Init());
        return material;
    };

    // The writer reports that the transform could be applied beforehand even when it is not asked
    // to write the shader that way, as the fourth argument does below.
    const ShaderSources plain = WriteShaders(Compile(makeMaterial(false)), MinimumLimits, true);
    EXPECT_EQ(plain.preTransform, PreTransform::WFromVertex);
    const ShaderSources given = WriteShaders(Compile(makeMaterial(false)), MinimumLimits, true, true);
    EXPECT_TRUE(given.positionGiven);
    // With the position given, the transform's name must be gone from the text, and the vertex's
    // own w is read instead.
    EXPECT_EQ(given.vertex.find(GetTransformName(0)), std::string::npos) << given.vertex;
    EXPECT_NE(given.vertex.find(GetAttributeName(Attribute::Position) + ".w"), std::string::npos) << given.vertex;
    // The transform's columns are attributes of their own, so a shader that does without them
    // gives back TransformColumns of the eight that the minimum has.
    EXPECT_EQ(given.needs.vertexAttributes + TransformColumns, plain.needs.vertexAttributes);
    // Without a transform that comes with the vertices, there is nothing to take before.
    EXPECT_FALSE(WriteShaders(Compile(makeMaterial(false)), MinimumLimits, false, true).positionGiven);

    // Asked for a given position, the writer declines, since the colour still needs the transform.
    // A caller therefore has to go by positionGiven in the answer, not by what it asked for.
    const ShaderSources lit = WriteShaders(Compile(makeMaterial(true)), MinimumLimits, true, true);
    EXPECT_EQ(lit.preTransform, PreTransform::None);
    EXPECT_FALSE(lit.positionGiven);
    EXPECT_NE(lit.vertex.find(GetTransformName(0)), std::string::npos) << lit.vertex;
}

} // namespace
} // namespace lumora::test
