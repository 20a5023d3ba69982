#pragma once

#include <lumora/foundation/core/Export.h>
#include <lumora/foundation/core/Ref.h>
#include <lumora/material/graph/MaterialValues.h>

namespace lumora::zandel {

class IMaterialOutputImpl;
class MaterialBlock;

/// What a pin carries: one value of a type, or an array of them.
struct MaterialPinType {
    MaterialValueType::Enum value = MaterialValueType::None;
    bool isArray = false;

    bool operator==(const MaterialPinType&) const = default;
};

/// Where a block offers a value. It is a member of its block, to which it adds itself under its id, the name hash of
/// its name. Any number of inputs may read it.
class ZANDEL_API MaterialOutput {
public:
    /// An output that a block has yet to add with `AddMaterialOutput`.
    explicit MaterialOutput(MaterialPinType type) : m_type(type) {}
    MaterialOutput(MaterialBlock& parent, uint32_t id, MaterialPinType type);
    virtual ~MaterialOutput();
    MaterialOutput(const MaterialOutput&) = delete;
    MaterialOutput& operator=(const MaterialOutput&) = delete;

    virtual MaterialBlock* GetParent() const { return m_parent; }
    virtual void SetParent(MaterialBlock* parent) { m_parent = parent; }
    /// Keeps a pointer for the graphics back-end; the engine neither owns nor calls what it points to.
    virtual void SetImpl(IMaterialOutputImpl* impl) { m_impl = impl; }
    virtual IMaterialOutputImpl* GetImpl() const { return m_impl; }

    MaterialPinType GetType() const { return m_type; }

private:
    MaterialBlock* m_parent = nullptr;
    IMaterialOutputImpl* m_impl = nullptr;
    MaterialPinType m_type;
};

/// Where a block, or a material, reads a value. It keeps the block that it reads from alive.
///
/// Content is connected as it was saved, so the peer's type need not be the input's: compare their `GetType`.
class ZANDEL_API MaterialInput {
public:
    /// A material's own input, or one that a block has yet to add with `AddMaterialInput`.
    explicit MaterialInput(MaterialPinType type);
    MaterialInput(MaterialBlock& parent, uint32_t id, MaterialPinType type);
    virtual ~MaterialInput();
    MaterialInput(const MaterialInput&) = delete;
    MaterialInput& operator=(const MaterialInput&) = delete;

    virtual MaterialBlock* GetParent() const { return m_parent; }
    virtual void SetParent(MaterialBlock* parent) { m_parent = parent; }
    /// Both are null while the input is not connected.
    virtual MaterialBlock* GetPeerBlock() const { return m_peerBlock.Get(); }
    virtual MaterialOutput* GetPeer() const { return m_peer; }
    /// Null disconnects.
    virtual void SetPeer(MaterialOutput* output);

    void Connect(MaterialOutput* output) { SetPeer(output); }
    MaterialPinType GetType() const { return m_type; }

private:
    MaterialBlock* m_parent = nullptr;
    MaterialOutput* m_peer = nullptr;
    Ref<MaterialBlock> m_peerBlock;
    MaterialPinType m_type;
};

template <class T, bool IsArray>
class ZANDEL_API MaterialOutputBase : public MaterialOutput {
public:
    static constexpr MaterialPinType Type{MaterialValueTraits<T>::Type, IsArray};

    MaterialOutputBase() : MaterialOutput(Type) {}
    MaterialOutputBase(MaterialBlock& parent, uint32_t id) : MaterialOutput(parent, id, Type) {}
};

/// An input that code can `Connect` only to an output of class `O`.
template <class O>
class ZANDEL_API MaterialInputBase : public MaterialInput {
public:
    MaterialInputBase() : MaterialInput(O::Type) {}
    MaterialInputBase(MaterialBlock& parent, uint32_t id) : MaterialInput(parent, id, O::Type) {}

    void Connect(O* output) { SetPeer(output); }
    void Connect(O& output) { SetPeer(&output); }
};

/// The pins that carry one `T`, and those that carry an array of them.
template <class T>
using MaterialOutputOf = MaterialOutputBase<typename MaterialValueTraits<T>::PinValue, false>;
template <class T>
using MaterialInputOf = MaterialInputBase<MaterialOutputOf<T>>;
template <class T>
using MaterialOutputArray = MaterialOutputBase<typename MaterialValueTraits<T>::PinValue, true>;
template <class T>
using MaterialInputArray = MaterialInputBase<MaterialOutputArray<T>>;

using IntMaterialInput = MaterialInputOf<int>;
using IntMaterialOutput = MaterialOutputOf<int>;
using RealMaterialInput = MaterialInputOf<RealFloat>;
using RealMaterialOutput = MaterialOutputOf<RealFloat>;
using Vector2MaterialInput = MaterialInputOf<Vector2>;
using Vector2MaterialOutput = MaterialOutputOf<Vector2>;
using Vector3MaterialInput = MaterialInputOf<Vector3>;
using Vector3MaterialOutput = MaterialOutputOf<Vector3>;
using Vector4MaterialInput = MaterialInputOf<Vector4>;
using Vector4MaterialOutput = MaterialOutputOf<Vector4>;
using Matrix3MaterialInput = MaterialInputOf<Matrix3>;
using Matrix3MaterialOutput = MaterialOutputOf<Matrix3>;
using Matrix4MaterialInput = MaterialInputOf<Matrix4>;
using Matrix4MaterialOutput = MaterialOutputOf<Matrix4>;
using SamplerMaterialInput = MaterialInputOf<Texture>;
using SamplerMaterialOutput = MaterialOutputOf<Texture>;

} // namespace lumora::zandel
