/*
 * Declares the graph nodes that change the shape of vectors: constructors join narrow values, the
 * splitter takes a `Vector4` apart, and swizzlers pick components in a chosen order. The structs
 * only describe this, through a kind, a name and typed pins; the components themselves are not
 * touched here. Constructors and the splitter have no settings, so their copy constructors need
 * only the base. Swizzlers keep their choice in fields, which the copy constructor and
 * `GetSettings` must both list. Pins are bound to `*this` by their initialisers, so a copy has its
 * own.
 */
#pragma once

#include <lumora/material/graph/MaterialBlock.h>

/// The blocks that put vectors together and take them apart.
namespace lumora::zandel {

/// The constructors join their inputs into one vector. The digits are the widths of the result and of each input.
struct ZANDEL_API MaterialBlock_Constructor211 : MaterialBlockOf<MaterialBlock_Constructor211> {
    // The third argument repeats the digits of the class name. Constructors share one kind, so the
    // kind alone does not tell which widths are joined.
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Constructor, "MaterialBlock_Constructor211",
                                                "constructor211"};

    MaterialBlock_Constructor211() = default;
    MaterialBlock_Constructor211(const MaterialBlock_Constructor211& other) : MaterialBlockOf(other) {}

    // The channels fill the result from its first component on: 0.25 and 0.75 give (0.25, 0.75).
    RealMaterialInput Channel0_In{*this, "Channel0_In"_id};
    RealMaterialInput Channel1_In{*this, "Channel1_In"_id};
    Vector2MaterialOutput Vector2_Out{*this, "Vector2_Out"_id};
};

// The digits after the first add up to it, here 1 + 1 + 1 = 3, and this holds for each constructor
// in this group.
struct ZANDEL_API MaterialBlock_Constructor3111 : MaterialBlockOf<MaterialBlock_Constructor3111> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Constructor, "MaterialBlock_Constructor3111",
                                                "constructor3111"};

    MaterialBlock_Constructor3111() = default;
    MaterialBlock_Constructor3111(const MaterialBlock_Constructor3111& other) : MaterialBlockOf(other) {}

    RealMaterialInput Channel0_In{*this, "Channel0_In"_id};
    RealMaterialInput Channel1_In{*this, "Channel1_In"_id};
    RealMaterialInput Channel2_In{*this, "Channel2_In"_id};
    Vector3MaterialOutput Vector3_Out{*this, "Vector3_Out"_id};
};

// Saves splitting a `Vector2` first: (1, 2) and 5 give (1, 2, 5).
struct ZANDEL_API MaterialBlock_Constructor321 : MaterialBlockOf<MaterialBlock_Constructor321> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Constructor, "MaterialBlock_Constructor321",
                                                "constructor321"};

    MaterialBlock_Constructor321() = default;
    MaterialBlock_Constructor321(const MaterialBlock_Constructor321& other) : MaterialBlockOf(other) {}

    Vector2MaterialInput Channel0_In{*this, "Channel0_In"_id};
    RealMaterialInput Channel1_In{*this, "Channel1_In"_id};
    Vector3MaterialOutput Vector3_Out{*this, "Vector3_Out"_id};
};

// Takes each component from a source of its own, so it can also rejoin the four outputs of
// `MaterialBlock_Splitter4` in another order or after separate changes.
struct ZANDEL_API MaterialBlock_Constructor41111 : MaterialBlockOf<MaterialBlock_Constructor41111> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Constructor, "MaterialBlock_Constructor41111",
                                                "constructor41111"};

    MaterialBlock_Constructor41111() = default;
    MaterialBlock_Constructor41111(const MaterialBlock_Constructor41111& other) : MaterialBlockOf(other) {}

    RealMaterialInput Channel0_In{*this, "Channel0_In"_id};
    RealMaterialInput Channel1_In{*this, "Channel1_In"_id};
    RealMaterialInput Channel2_In{*this, "Channel2_In"_id};
    RealMaterialInput Channel3_In{*this, "Channel3_In"_id};
    Vector4MaterialOutput Vector4_Out{*this, "Vector4_Out"_id};
};

// Suits a colour with a separate alpha or a position with a separate last coordinate: (1, 2, 3)
// and 1 give (1, 2, 3, 1).
struct ZANDEL_API MaterialBlock_Constructor431 : MaterialBlockOf<MaterialBlock_Constructor431> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Constructor, "MaterialBlock_Constructor431",
                                                "constructor431"};

    MaterialBlock_Constructor431() = default;
    MaterialBlock_Constructor431(const MaterialBlock_Constructor431& other) : MaterialBlockOf(other) {}

    Vector3MaterialInput Channel0_In{*this, "Channel0_In"_id};
    RealMaterialInput Channel1_In{*this, "Channel1_In"_id};
    Vector4MaterialOutput Vector4_Out{*this, "Vector4_Out"_id};
};

// The same widths as 431 but with the single value in front: 9 and (1, 2, 3) give (9, 1, 2, 3).
// The pin types are swapped as well, so connections made for one do not fit the other.
struct ZANDEL_API MaterialBlock_Constructor413 : MaterialBlockOf<MaterialBlock_Constructor413> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Constructor, "MaterialBlock_Constructor413",
                                                "constructor413"};

    MaterialBlock_Constructor413() = default;
    MaterialBlock_Constructor413(const MaterialBlock_Constructor413& other) : MaterialBlockOf(other) {}

    RealMaterialInput Channel0_In{*this, "Channel0_In"_id};
    Vector3MaterialInput Channel1_In{*this, "Channel1_In"_id};
    Vector4MaterialOutput Vector4_Out{*this, "Vector4_Out"_id};
};

// Both inputs have the same type, so the compiler cannot notice when they are swapped.
// `Channel0_In` supplies the first two components and `Channel1_In` the last two.
struct ZANDEL_API MaterialBlock_Constructor422 : MaterialBlockOf<MaterialBlock_Constructor422> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Constructor, "MaterialBlock_Constructor422",
                                                "constructor422"};

    MaterialBlock_Constructor422() = default;
    MaterialBlock_Constructor422(const MaterialBlock_Constructor422& other) : MaterialBlockOf(other) {}

    Vector2MaterialInput Channel0_In{*this, "Channel0_In"_id};
    Vector2MaterialInput Channel1_In{*this, "Channel1_In"_id};
    Vector4MaterialOutput Vector4_Out{*this, "Vector4_Out"_id};
};

// The reverse of `MaterialBlock_Constructor41111`. It takes only a `Vector4`; single components of
// narrower vectors can be had from `Real_Out` of a swizzler.
struct ZANDEL_API MaterialBlock_Splitter4 : MaterialBlockOf<MaterialBlock_Splitter4> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Splitter, "MaterialBlock_Splitter4"};

    MaterialBlock_Splitter4() = default;
    MaterialBlock_Splitter4(const MaterialBlock_Splitter4& other) : MaterialBlockOf(other) {}

    Vector4MaterialInput Vector4_In{*this, "Vector4_In"_id};
    // Each output can be connected on its own, and a graph need not use all four.
    RealMaterialOutput Channel0_Out{*this, "Channel0_Out"_id};
    RealMaterialOutput Channel1_Out{*this, "Channel1_Out"_id};
    RealMaterialOutput Channel2_Out{*this, "Channel2_Out"_id};
    RealMaterialOutput Channel3_Out{*this, "Channel3_Out"_id};
};

/// A component of a swizzler's input, under its name in a colour or in a position. The values are stored in content.
struct SwizzleChannel {
    // The numbers run from `Unused` = 0 over `Red` = 1 to `W` = 8. As content holds them, a new
    // name belongs at the end, and none may be moved or removed. `Red` and `X` both mean the first
    // component, yet they are the different numbers 1 and 5, so a plain comparison tells them
    // apart.
    enum Enum : uint32_t { Unused, Red, Green, Blue, Alpha, X, Y, Z, W };
};

/// The swizzlers pick and reorder components. An output of width n is made of the first n channels.
struct ZANDEL_API MaterialBlock_Swizzler2 : MaterialBlockOf<MaterialBlock_Swizzler2> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Swizzler, "MaterialBlock_Swizzler2", "swizzler2"};

    MaterialBlock_Swizzler2() = default;
    // The channels are the whole meaning of a swizzler. One that is missing from this list would
    // return to its default in the copy, and the material would read the components in the wrong
    // order without any error.
    MaterialBlock_Swizzler2(const MaterialBlock_Swizzler2& other)
        : MaterialBlockOf(other), Channel0(other.Channel0), Channel1(other.Channel1)
    {
    }

    MaterialBlockSettings GetSettings() const override
    {
        // Lists each channel under the hash of its field name. A channel added to the struct has
        // to be added here and in the copy constructor.
        return {{{"Channel0"_id, Channel0}, {"Channel1"_id, Channel1}}};
    }

    // The defaults leave the vector as it is. With `Y` and `X` instead, the input (3, 7) gives (7,
    // 3) in `Vector2_Out` and 7 in `Real_Out`.
    SwizzleChannel::Enum Channel0 = SwizzleChannel::X;
    SwizzleChannel::Enum Channel1 = SwizzleChannel::Y;
    Vector2MaterialInput Vector2_In{*this, "Vector2_In"_id};
    Vector2MaterialOutput Vector2_Out{*this, "Vector2_Out"_id};
    RealMaterialOutput Real_Out{*this, "Real_Out"_id};
};

struct ZANDEL_API MaterialBlock_Swizzler3 : MaterialBlockOf<MaterialBlock_Swizzler3> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Swizzler, "MaterialBlock_Swizzler3", "swizzler3"};

    MaterialBlock_Swizzler3() = default;
    MaterialBlock_Swizzler3(const MaterialBlock_Swizzler3& other)
        : MaterialBlockOf(other), Channel0(other.Channel0), Channel1(other.Channel1), Channel2(other.Channel2)
    {
    }

    MaterialBlockSettings GetSettings() const override
    {
        return {{{"Channel0"_id, Channel0}, {"Channel1"_id, Channel1}, {"Channel2"_id, Channel2}}};
    }

    // The order `Z`, `X`, `Y` turns (1, 2, 3) into (3, 1, 2). `Vector2_Out` is then (3, 1) and
    // `Real_Out` is 3.
    SwizzleChannel::Enum Channel0 = SwizzleChannel::X;
    SwizzleChannel::Enum Channel1 = SwizzleChannel::Y;
    SwizzleChannel::Enum Channel2 = SwizzleChannel::Z;
    Vector3MaterialInput Vector3_In{*this, "Vector3_In"_id};
    Vector3MaterialOutput Vector3_Out{*this, "Vector3_Out"_id};
    // The narrower outputs have no channels of their own. To get the last two components here, set
    // the first two channels to `Y` and `Z`, which changes `Vector3_Out` as well.
    Vector2MaterialOutput Vector2_Out{*this, "Vector2_Out"_id};
    RealMaterialOutput Real_Out{*this, "Real_Out"_id};
};

struct ZANDEL_API MaterialBlock_Swizzler4 : MaterialBlockOf<MaterialBlock_Swizzler4> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Swizzler, "MaterialBlock_Swizzler4", "swizzler4"};

    MaterialBlock_Swizzler4() = default;
    MaterialBlock_Swizzler4(const MaterialBlock_Swizzler4& other)
        : MaterialBlockOf(other), Channel0(other.Channel0), Channel1(other.Channel1), Channel2(other.Channel2),
          Channel3(other.Channel3)
    {
    }

    MaterialBlockSettings GetSettings() const override
    {
        return {{{"Channel0"_id, Channel0},
                 {"Channel1"_id, Channel1},
                 {"Channel2"_id, Channel2},
                 {"Channel3"_id, Channel3}}};
    }

    // `Blue`, `Green`, `Red`, `Alpha` exchanges the first and third components: (1, 2, 3, 4)
    // becomes (3, 2, 1, 4), and `Vector3_Out` is (3, 2, 1).
    SwizzleChannel::Enum Channel0 = SwizzleChannel::X;
    SwizzleChannel::Enum Channel1 = SwizzleChannel::Y;
    SwizzleChannel::Enum Channel2 = SwizzleChannel::Z;
    SwizzleChannel::Enum Channel3 = SwizzleChannel::W;
    Vector4MaterialInput Vector4_In{*this, "Vector4_In"_id};
    Vector4MaterialOutput Vector4_Out{*this, "Vector4_Out"_id};
    Vector3MaterialOutput Vector3_Out{*this, "Vector3_Out"_id};
    Vector2MaterialOutput Vector2_Out{*this, "Vector2_Out"_id};
    // Follows `Channel0` alone, so the other channels do not matter when this is the only output
    // in use.
    RealMaterialOutput Real_Out{*this, "Real_Out"_id};
};

} // namespace lumora::zandel
