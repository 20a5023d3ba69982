#pragma once

#include <lumora/foundation/core/Event.h>
#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/math/Color.h>
#include <lumora/foundation/math/Quaternion.h>
#include <lumora/foundation/math/Rectangle.h>
#include <lumora/foundation/math/Size.h>
#include <lumora/foundation/math/Vector.h>
#include <lumora/foundation/strings/String.h>
#include <lumora/scene/properties/Controller.h>
#include <lumora/scene/properties/Property.h>
#include <lumora/scene/properties/PropertyBacking.h>

namespace lumora::zandel {

/// A stored value that controllers can drive and others can watch.
///
/// It is on its owner's update list only while it has a controller, so it costs nothing per frame without one.
/// It allocates only for a backing, a change event or a second controller. Listeners run inside the call that
/// changed the value, on the owner's thread. It exists for the value types of `ZANDEL_ANIMATED_VALUE_TYPES`.
template <class T>
class ZANDEL_API BaseAnimatedProperty : public Property {
public:
    using ChangedEvent = unlocked_event<void(const T&)>;

    BaseAnimatedProperty() : m_value() {}
    explicit BaseAnimatedProperty(const T& value) : m_value(value) {}
    /// Writes the value into the backing, if there is one.
    BaseAnimatedProperty(const T& value, const Ref<IPropertyBacking<T>>& backing);
    /// Takes the value and shares the controllers; the backing and the listeners stay behind.
    BaseAnimatedProperty(const BaseAnimatedProperty& other);
    BaseAnimatedProperty(const BaseAnimatedProperty& other, const Ref<IPropertyBacking<T>>& backing);

    ~BaseAnimatedProperty() override
    {
        if (HasExtras())
            DeleteExtras();
    }

    const T& GetValue() const { return HasExtras() ? GetValueWithExtras() : m_value; }
    operator const T&() const { return GetValue(); }
    /// Tells the listeners, also of a value equal to the old one.
    void SetValue(const T& value);

    bool Load(Deserializer& reader) override;
    /// Saves the first controller or, without one, the value.
    bool Save(Serializer& writer) override;
    void Emit(MemoryTracer* tracer) override;
    void SetUpdateList(IPropertyUpdateList* list) override;

    /// Lets the controller added last compute the value.
    void Update(const RealFloat& elapsed, const RealFloat& frame) final
    {
        if (m_controller)
            Advance(elapsed, frame);
    }

    void PrefetchController() const final;
    void PrefetchSamples(float frame) const final;

    /// Both assignments are `SetValue`; they leave the controllers alone.
    virtual BaseAnimatedProperty& operator=(const T& value);
    virtual BaseAnimatedProperty& operator=(const BaseAnimatedProperty& other);
    /// Takes the other's value and shares its controllers in place of the own.
    virtual bool CopyFrom(const BaseAnimatedProperty& other);

    /// The new controller plays until it finishes; the earlier ones wait underneath.
    bool AddController(const Ref<Controller<T>>& controller);
    bool HasControllers() const { return m_controller.Get() != nullptr; }

    /// Made on first use.
    ChangedEvent* GetChangedEvent();

    /// The owner's own subscription: `Method`, which takes a `const T&` or nothing, hears of every change before the
    /// change event does. Unlike the event it allocates nothing for an owner that holds the property.
    template <auto Method, class Owner>
    void SetChangeHandler(Owner* owner)
    {
        SetOwner(owner);
        m_changeHandler = [](void* target, [[maybe_unused]] const T& value) {
            Owner* self = static_cast<Owner*>(target);
            if constexpr (requires { (self->*Method)(value); })
                (self->*Method)(value);
            else
                (self->*Method)();
        };
    }

    void FireChanged(const T& value);
    /// Begins an edit in place, which `CommitMutable` ends.
    T& GetMutable();
    void CommitMutable(bool changed);

private:
    /// What few properties have: a change event, a backing, controllers that wait, an owner that lies far away.
    struct Extras;

    /// In `m_extras`, which is aligned: `m_controller` is a `SampleController` and writes straight into `m_value`, so
    /// no virtual call is needed.
    static constexpr uintptr_t PlaysSamples = 1;
    /// As `m_ownerDistance`: the owner is held in the extras.
    static constexpr int32_t FarOwner = INT32_MIN;

    bool HasExtras() const { return m_extras > PlaysSamples; }
    Extras* GetExtras() const { return reinterpret_cast<Extras*>(m_extras & ~PlaysSamples); }
    bool IsPlayingSamples() const { return (m_extras & PlaysSamples) != 0; }
    void SetOwner(void* owner);
    void* GetOwner() const;
    Extras& MakeExtras();
    void DeleteExtras();
    const T& GetValueWithExtras() const;
    IPropertyBacking<T>* GetBacking() const;

    void Advance(const RealFloat& elapsed, const RealFloat& frame);
    /// `FireChanged`, for the update to inline.
    [[gnu::always_inline]] inline void Notify(const T& value);
    void AdvanceInGeneral(const RealFloat& elapsed, const RealFloat& frame);
    void SetPlaying(Ref<Controller<T>> controller);
    void DropIfFinished();
    bool LoadController(Deserializer& reader);
    bool AddControllersOf(const BaseAnimatedProperty& other);

    // Every update of an animated property reads all of it, so it is kept small: the owner is given by its distance
    // and the extras' pointer carries a flag.

    /// The controller that plays.
    Ref<Controller<T>> m_controller;
    uintptr_t m_extras = 0;
    void (*m_changeHandler)(void* owner, const T& value) = nullptr;
    /// How far the change handler's owner lies in front of the property, or `FarOwner`.
    int32_t m_ownerDistance = 0;
    T m_value;
};

#define ZANDEL_EXTERN_ANIMATED_PROPERTY(T) extern template class BaseAnimatedProperty<T>;
ZANDEL_ANIMATED_VALUE_TYPES(ZANDEL_EXTERN_ANIMATED_PROPERTY)
#undef ZANDEL_EXTERN_ANIMATED_PROPERTY

template <class T>
using ExtendedAnimatedProperty = BaseAnimatedProperty<T>;
using RealAnimatedProperty = ExtendedAnimatedProperty<RealFloat>;
using Vector3AnimatedProperty = ExtendedAnimatedProperty<Vector3>;
using RectangleAnimatedProperty = ExtendedAnimatedProperty<Rectangle>;
using QuaternionAnimatedProperty = ExtendedAnimatedProperty<Quaternion>;

/// An animated size.
template <class T>
class ZANDEL_API SizeTAnimatedProperty : public ExtendedAnimatedProperty<SizeT<T>> {
public:
    using BaseAnimatedProperty<SizeT<T>>::BaseAnimatedProperty;
    using BaseAnimatedProperty<SizeT<T>>::operator=;

    T GetWidth() const { return this->GetValue().width; }
    T GetHeight() const { return this->GetValue().height; }
};

/// An animated text that counts toward its owner's memory.
class ZANDEL_API StringAnimatedProperty : public BaseAnimatedProperty<String> {
public:
    using BaseAnimatedProperty::BaseAnimatedProperty;
    using BaseAnimatedProperty::operator=;

    void Emit(MemoryTracer* tracer) override;
};

} // namespace lumora::zandel
