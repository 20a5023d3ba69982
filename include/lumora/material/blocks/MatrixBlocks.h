/*
 * Declares the graph nodes for matrix work as descriptions: a struct states its kind in `s_Class`
 * and lists typed pins, and no matrix arithmetic happens here. Pins are members bound to `*this`
 * under the hash of their name. The copy constructors hand `other` to the base and carry over
 * plain settings only, so the pins of a copy are built afresh and belong to the copy. Data enters
 * by the `_In` pins and leaves by the single `_Out` pin, whose type limits what can follow.
 */
#pragma once

#include <lumora/material/graph/MaterialBlock.h>

/// The blocks that build, multiply and apply matrices.
namespace lumora::zandel {

// The digits give the width of the result and then of each of the three columns. The inputs are
// columns, so vectors meant as rows yield the transposed matrix.
struct ZANDEL_API MaterialBlock_MatrixConstructor3333 : MaterialBlockOf<MaterialBlock_MatrixConstructor3333> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Constructor, "MaterialBlock_MatrixConstructor3333",
                                                "constructor3333"};

    MaterialBlock_MatrixConstructor3333() = default;
    MaterialBlock_MatrixConstructor3333(const MaterialBlock_MatrixConstructor3333& other) : MaterialBlockOf(other) {}

    Vector3MaterialInput Column0_In{*this, "Column0_In"_id};
    Vector3MaterialInput Column1_In{*this, "Column1_In"_id};
    Vector3MaterialInput Column2_In{*this, "Column2_In"_id};
    Matrix3MaterialOutput Matrix_Out{*this, "Matrix_Out"_id};
};

// All four columns are pins. A constant one, say (0,0,0,1), can come from a
// `MaterialBlock_Literal<Vector4>`.
struct ZANDEL_API MaterialBlock_MatrixConstructor44444 : MaterialBlockOf<MaterialBlock_MatrixConstructor44444> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Constructor, "MaterialBlock_MatrixConstructor44444",
                                                "constructor4444"};

    MaterialBlock_MatrixConstructor44444() = default;
    MaterialBlock_MatrixConstructor44444(const MaterialBlock_MatrixConstructor44444& other) : MaterialBlockOf(other) {}

    Vector4MaterialInput Column0_In{*this, "Column0_In"_id};
    Vector4MaterialInput Column1_In{*this, "Column1_In"_id};
    Vector4MaterialInput Column2_In{*this, "Column2_In"_id};
    Vector4MaterialInput Column3_In{*this, "Column3_In"_id};
    Matrix4MaterialOutput Matrix_Out{*this, "Matrix_Out"_id};
};

struct ZANDEL_API MaterialBlock_MatrixMul3 : MaterialBlockOf<MaterialBlock_MatrixMul3> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::MatrixMul, "MaterialBlock_MatrixMul3"};

    MaterialBlock_MatrixMul3() = default;
    MaterialBlock_MatrixMul3(const MaterialBlock_MatrixMul3& other) : MaterialBlockOf(other) {}

    // A matrix product depends on the order of its factors, so swapping the two connections in
    // general changes the result.
    Matrix3MaterialInput TransformLeft_In{*this, "TransformLeft_In"_id};
    Matrix3MaterialInput TransformRight_In{*this, "TransformRight_In"_id};
    Matrix3MaterialOutput Transform_Out{*this, "Transform_Out"_id};
};

// Shares the kind `MatrixMul` with the 3x3 block, so code that looks at the kind alone meets both
// widths.
struct ZANDEL_API MaterialBlock_MatrixMul4 : MaterialBlockOf<MaterialBlock_MatrixMul4> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::MatrixMul, "MaterialBlock_MatrixMul4"};

    MaterialBlock_MatrixMul4() = default;
    MaterialBlock_MatrixMul4(const MaterialBlock_MatrixMul4& other) : MaterialBlockOf(other) {}

    Matrix4MaterialInput TransformLeft_In{*this, "TransformLeft_In"_id};
    Matrix4MaterialInput TransformRight_In{*this, "TransformRight_In"_id};
    Matrix4MaterialOutput Transform_Out{*this, "Transform_Out"_id};
};

/// The transforms apply a matrix to a vector. What `Normalize` does is up to the back-end.
struct ZANDEL_API MaterialBlock_MatrixTransform3 : MaterialBlockOf<MaterialBlock_MatrixTransform3> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::MatrixTransform, "MaterialBlock_MatrixTransform3"};

    MaterialBlock_MatrixTransform3() = default;
    // `Normalize` has to be listed: `Material::Init` goes on with copies, and a setting left out
    // here would fall back to false in them.
    MaterialBlock_MatrixTransform3(const MaterialBlock_MatrixTransform3& other)
        : MaterialBlockOf(other), Normalize(other.Normalize)
    {
    }

    MaterialBlockSettings GetSettings() const override { return {{{"Normalize"_id, Normalize}}}; }

    bool Normalize = false;
    Matrix3MaterialInput Transform_In{*this, "Transform_In"_id};
    Vector3MaterialInput Coord_In{*this, "Coord_In"_id};
    Vector3MaterialOutput Coord_Out{*this, "Coord_Out"_id};
};

// The coordinate has four components, so the caller supplies the last one.
// `MaterialBlock_Constructor431` can append it to a `Vector3`: 1 for a point that a translation
// should move, 0 for a direction that it should not.
struct ZANDEL_API MaterialBlock_MatrixTransform4 : MaterialBlockOf<MaterialBlock_MatrixTransform4> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::MatrixTransform, "MaterialBlock_MatrixTransform4"};

    MaterialBlock_MatrixTransform4() = default;
    MaterialBlock_MatrixTransform4(const MaterialBlock_MatrixTransform4& other)
        : MaterialBlockOf(other), Normalize(other.Normalize)
    {
    }

    MaterialBlockSettings GetSettings() const override { return {{{"Normalize"_id, Normalize}}}; }

    bool Normalize = false;
    Matrix4MaterialInput Transform_In{*this, "Transform_In"_id};
    Vector4MaterialInput Coord_In{*this, "Coord_In"_id};
    Vector4MaterialOutput Coord_Out{*this, "Coord_Out"_id};
};

/// For `Matrix3` and `Matrix4`.
template <class T>
struct ZANDEL_API MaterialBlock_MatrixRow : MaterialBlockOf<MaterialBlock_MatrixRow<T>> {
    static constexpr auto s_Class =
        MaterialBlockClass::Of<T>(MaterialBlockKind::MatrixRow, "MaterialBlock_MatrixRow<T>");

    MaterialBlock_MatrixRow() = default;
    // The base depends on `T`, so its name must be reached through the class itself; a bare
    // `MaterialBlockOf` would not be found here.
    MaterialBlock_MatrixRow(const MaterialBlock_MatrixRow& other) : MaterialBlock_MatrixRow::MaterialBlockOf(other) {}

    MaterialInputOf<T> Variable_In{*this, "Variable_In"_id};
    // The row is a pin and not a setting, so the graph can compute it.
    IntMaterialInput Row_In{*this, "Row_In"_id};
    // A row is as wide as the matrix: `Matrix3` gives `Vector3`, and whatever else `T` may be
    // gives `Vector4`.
    MaterialOutputOf<std::conditional_t<std::is_same_v<T, Matrix3>, Vector3, Vector4>> Variable_Out{*this,
                                                                                                    "Variable_Out"_id};
};

// Applies `Each` once to each instance. A further matrix type needs an entry here, and a case in
// the type of `Variable_Out` unless its rows are `Vector4`.
#define ZANDEL_MATRIX_BLOCK_INSTANCES(Each)                                                                            \
    Each(MaterialBlock_MatrixRow<Matrix3>) Each(MaterialBlock_MatrixRow<Matrix4>)

ZANDEL_MATRIX_BLOCK_INSTANCES(ZANDEL_EXTERN_MATERIAL_BLOCK)

} // namespace lumora::zandel
