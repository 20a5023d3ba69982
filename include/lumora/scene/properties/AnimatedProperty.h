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
/// changed the value, on the owner's thread. It exists for the value types listed at the end of this file.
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
        if (m_extras)
            DeleteExtras();
    }

    const T& GetValue() const { return m_extras ? GetValueWithExtras() : m_value; }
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
    /// change event does. Unlike the event it allocates nothing.
    template <auto Method, class Owner>
    void SetChangeHandler(Owner* owner)
    {
        m_owner = owner;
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
    /// What few properties have: a change event, a backing, controllers that wait.
    struct Extras;

    Extras& MakeExtras();
    void DeleteExtras();
    const T& GetValueWithExtras() const;
    IPropertyBacking<T>* GetBacking() const;

    void Advance(const RealFloat& elapsed, const RealFloat& frame);
    void AdvanceInGeneral(const RealFloat& elapsed, const RealFloat& frame);
    void SetPlaying(Ref<Controller<T>> controller);
    void DropIfFinished();
    bool LoadController(Deserializer& reader);
    bool AddControllersOf(const BaseAnimatedProperty& other);

    /// The controller that plays.
    Ref<Controller<T>> m_controller;
    Extras* m_extras = nullptr;
    void (*m_changeHandler)(void* owner, const T& value) = nullptr;
    void* m_owner = nullptr;
    T m_value;
    /// `m_controller` is a `SampleController` and writes straight into `m_value`: no virtual call is needed.
    bool m_playsSamples = false;
};

extern template class BaseAnimatedProperty<bool>;
extern template class BaseAnimatedProperty<RealFloat>;
extern template class BaseAnimatedProperty<SizeT<int>>;
extern template class BaseAnimatedProperty<Size>;
extern template class BaseAnimatedProperty<Vector2>;
extern template class BaseAnimatedProperty<Vector3>;
extern template class BaseAnimatedProperty<Color>;
extern template class BaseAnimatedProperty<Rectangle>;
extern template class BaseAnimatedProperty<Quaternion>;
extern template class BaseAnimatedProperty<String>;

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
