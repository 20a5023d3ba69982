/*
 * Holds a value that controllers can animate, and reports its changes to one handler and to the
 * listeners of an event. The controller added last plays, while earlier ones wait beneath it and
 * return when it finishes. A property with a controller stands in its update list, from which
 * Advance evaluates the controller and writes the value. If there is a backing, the value lives
 * there instead and changes come back through a callback. State that few properties need sits in
 * Extras, whose address shares m_extras with the PlaysSamples flag.
 */
#include <lumora/scene/properties/AnimatedProperty.h>

#include "scene/properties/Sampling.h"

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/scene/properties/PrimitiveProperty.h>

namespace lumora::zandel {

namespace {

constexpr uint32_t ControllerId = "Controller"_id;

} // namespace

template <class T>
struct BaseAnimatedProperty<T>::Extras {
    ChangedEvent changed;
    // If set, this holds the value, and m_value is no longer read.
    Ref<IPropertyBacking<T>> backing;
    /// The controllers underneath the one that plays, in the order they were added.
    List<Ref<Controller<T>>> waiting;
    // Read only while m_ownerDistance is FarOwner.
    void* owner = nullptr;
};

template <class T>
[[gnu::always_inline]] inline void BaseAnimatedProperty<T>::Notify(const T& value)
{
    // The handler of the owner runs before the listeners, so they find the owner already informed.
    if (m_changeHandler)
        m_changeHandler(GetOwner(), value);
    if (HasExtras())
        GetExtras()->changed(value);
}

template <class T>
BaseAnimatedProperty<T>::BaseAnimatedProperty(const T& value, const Ref<IPropertyBacking<T>>& backing) : m_value(value)
{
    if (!backing)
        return;

    MakeExtras().backing = backing;
    // The value is set before the callback is attached, so the initial value is not reported as a
    // change.
    backing->Set(value);
    backing->SetChangeCallback({this, &BaseAnimatedProperty::FireChanged});
}

template <class T>
BaseAnimatedProperty<T>::BaseAnimatedProperty(const BaseAnimatedProperty& other) : BaseAnimatedProperty(other, nullptr)
{
}

// Copies the value and shares the controllers. The owner, the change handler, the listeners and
// the update list stay with the other property.
template <class T>
BaseAnimatedProperty<T>::BaseAnimatedProperty(const BaseAnimatedProperty& other,
                                              const Ref<IPropertyBacking<T>>& backing)
    : BaseAnimatedProperty(other.GetValue(), backing)
{
    AddControllersOf(other);
}

template <class T>
auto BaseAnimatedProperty<T>::MakeExtras() -> Extras&
{
    if (!HasExtras()) {
        // An address with this alignment has its low bits free, so the flag fits in beside it. The
        // |= keeps a flag that is already set.
        static_assert(alignof(Extras) > PlaysSamples);
        m_extras |= reinterpret_cast<uintptr_t>(new Extras);
    }
    return *GetExtras();
}

template <class T>
void BaseAnimatedProperty<T>::DeleteExtras()
{
    // There must be extras when this is called. m_extras keeps the old address, so the extras must
    // not be used afterwards.
    Extras* extras = GetExtras();
    // Others may hold the backing for longer.
    if (extras->backing)
        extras->backing->SetChangeCallback({});
    delete extras;
}

template <class T>
void BaseAnimatedProperty<T>::SetOwner(void* owner)
{
    // An owner close by is stored as a 32-bit distance, which spares the extras: a property 48
    // bytes into its owner stores 48, and GetOwner subtracts it again. FarOwner itself is the mark
    // for an owner kept in Extras, so a distance has to be greater than it.
    const intptr_t distance = reinterpret_cast<intptr_t>(this) - reinterpret_cast<intptr_t>(owner);
    if (distance > FarOwner && distance <= INT32_MAX) {
        m_ownerDistance = static_cast<int32_t>(distance);
        if (HasExtras())
            GetExtras()->owner = nullptr;
    } else {
        m_ownerDistance = FarOwner;
        MakeExtras().owner = owner;
    }
}

template <class T>
void* BaseAnimatedProperty<T>::GetOwner() const
{
    if (m_ownerDistance == FarOwner)
        return GetExtras()->owner;
    return reinterpret_cast<char*>(const_cast<BaseAnimatedProperty*>(this)) - m_ownerDistance;
}

template <class T>
IPropertyBacking<T>* BaseAnimatedProperty<T>::GetBacking() const
{
    return HasExtras() ? GetExtras()->backing.Get() : nullptr;
}

template <class T>
const T& BaseAnimatedProperty<T>::GetValueWithExtras() const
{
    // Needs extras to exist; it does not test for them.
    const Extras* extras = GetExtras();
    return extras->backing ? extras->backing->Get() : m_value;
}

template <class T>
void BaseAnimatedProperty<T>::SetValue(const T& value)
{
    // A backing reports the change through its callback, so firing here too would tell the
    // listeners twice. Without a backing, even an equal value is reported.
    if (IPropertyBacking<T>* backing = GetBacking()) {
        backing->Set(value);
    } else {
        m_value = value;
        FireChanged(m_value);
    }
}

template <class T>
BaseAnimatedProperty<T>& BaseAnimatedProperty<T>::operator=(const T& value)
{
    SetValue(value);
    return *this;
}

// Takes over the value only and leaves the controllers alone; CopyFrom replaces those as well.
template <class T>
BaseAnimatedProperty<T>& BaseAnimatedProperty<T>::operator=(const BaseAnimatedProperty& other)
{
    SetValue(other.GetValue());
    return *this;
}

// Writing through the reference tells nobody. CommitMutable has to follow, with true if the value
// changed.
template <class T>
T& BaseAnimatedProperty<T>::GetMutable()
{
    IPropertyBacking<T>* backing = GetBacking();
    return backing ? backing->GetMutable() : m_value;
}

template <class T>
void BaseAnimatedProperty<T>::CommitMutable(bool changed)
{
    if (IPropertyBacking<T>* backing = GetBacking())
        backing->CommitMutable(changed);
    else if (changed)
        FireChanged(m_value);
}

template <class T>
auto BaseAnimatedProperty<T>::GetChangedEvent() -> ChangedEvent*
{
    // Creates the extras if need be, so the result is never null.
    return &MakeExtras().changed;
}

template <class T>
void BaseAnimatedProperty<T>::FireChanged(const T& value)
{
    Notify(value);
}

template <class T>
bool BaseAnimatedProperty<T>::AddController(const Ref<Controller<T>>& controller)
{
    // The controller that plays now moves to the waiting ones. If that fails, the property is
    // still as it was. After adding A, B and C, C plays while A and B wait.
    if (!controller || (m_controller && !MakeExtras().waiting.Add(m_controller)))
        return false;

    // Only the first controller brings the property into the list. The test has to come before
    // SetPlaying, which fills m_controller.
    if (!m_controller && m_updateList)
        m_updateList->AddToUpdateList(this);
    SetPlaying(controller);
    return true;
}

template <class T>
bool BaseAnimatedProperty<T>::AddControllersOf(const BaseAnimatedProperty& other)
{
    if (other.HasExtras()) {
        // The waiting controllers go first and the playing one last, so that the same order builds
        // up here.
        for (const Ref<Controller<T>>& controller : other.GetExtras()->waiting) {
            if (!AddController(controller))
                return false;
        }
    }
    return !other.m_controller || AddController(other.m_controller);
}

template <class T>
bool BaseAnimatedProperty<T>::CopyFrom(const BaseAnimatedProperty& other)
{
    SetValue(other.GetValue());
    // For the property itself, the steps below would throw away the very controllers to be copied.
    if (&other == this)
        return true;

    if (m_controller && !other.m_controller && m_updateList)
        m_updateList->RemoveFromUpdateList(this);
    if (HasExtras())
        GetExtras()->waiting.Clear();
    // Without this, AddController would put the old controller among the waiting ones instead of
    // dropping it.
    SetPlaying(nullptr);
    return AddControllersOf(other);
}

template <class T>
void BaseAnimatedProperty<T>::SetPlaying(Ref<Controller<T>> controller)
{
    const Controller<T>* playing = controller.Get();
    // The type has to match exactly, because Advance then calls SampleController directly and
    // would pass over a derived class. It also writes straight into m_value, which would be wrong
    // with a backing.
    const bool playsSamples = playing && typeid(*playing) == typeid(SampleController<T>) && !GetBacking();
    m_extras = (m_extras & ~PlaysSamples) | (playsSamples ? PlaysSamples : 0);
    m_controller = std::move(controller);
}

template <class T>
void BaseAnimatedProperty<T>::SetUpdateList(IPropertyUpdateList* list)
{
    if (m_controller && m_updateList)
        m_updateList->RemoveFromUpdateList(this);
    m_updateList = list;
    if (m_controller && m_updateList)
        m_updateList->AddToUpdateList(this);
}

template <class T>
void BaseAnimatedProperty<T>::Advance(const RealFloat& elapsed, const RealFloat& frame)
{
    // Needs a controller. Samples go straight into m_value, and listeners hear of it only if
    // Sample returns true; every other case takes the general path. While the flag stays set,
    // nobody asks whether the controller has finished.
    if (!IsPlayingSamples()) [[unlikely]]
        AdvanceInGeneral(elapsed, frame);
    else if (static_cast<const SampleController<T>&>(*m_controller).Sample(frame, m_value))
        Notify(m_value);

    // A listener may have changed the controllers meanwhile.
    if (!IsPlayingSamples()) [[unlikely]]
        DropIfFinished();
}

template <class T>
void BaseAnimatedProperty<T>::PrefetchController() const
{
    // The flag vouches for the type behind the cast. Other controllers are just not fetched ahead,
    // which costs time but changes no result.
    if (IsPlayingSamples())
        static_cast<const SampleController<T>&>(*m_controller).PrefetchRange();
}

template <class T>
void BaseAnimatedProperty<T>::PrefetchSamples(float frame) const
{
    if (IsPlayingSamples())
        static_cast<const SampleController<T>&>(*m_controller).PrefetchSamples(frame);
}

template <class T>
void BaseAnimatedProperty<T>::AdvanceInGeneral(const RealFloat& elapsed, const RealFloat& frame)
{
    // Evaluate writes into the value in place, and its result tells CommitMutable whether to
    // report a change.
    CommitMutable(m_controller->Evaluate(elapsed, frame, GetMutable()));
}

template <class T>
void BaseAnimatedProperty<T>::DropIfFinished()
{
    if (!m_controller || !m_controller->IsFinished())
        return;

    if (Extras* extras = GetExtras(); extras && !extras->waiting.IsEmpty()) {
        // The controller added last before this one takes over: when C ends above A and B, B plays
        // and A waits on. The property stays in the update list. RemoveLast then drops the slot
        // that the move has emptied.
        SetPlaying(std::move(extras->waiting.GetLast()));
        extras->waiting.RemoveLast();
        return;
    }

    SetPlaying(nullptr);
    if (m_updateList)
        m_updateList->RemoveFromUpdateList(this);
}

template <class T>
bool BaseAnimatedProperty<T>::Load(Deserializer& reader)
{
    // A stored property holds a value or a controller. The value is looked for first: it is where the walk stands,
    // and once it is taken the walk has mostly passed the whole record, so that no search for a controller is needed.
    T value;
    const bool read = reader.ReadAttribute(detail::ValueId, value);
    if (reader.MayHaveNode(ControllerId)) {
        // With a controller in the record, a value that was read is not used, and the controller
        // alone decides the result.
        if (const ScopedNode controller(reader, ControllerId); controller)
            return LoadController(reader);
    }

    T& target = GetMutable();
    // If nothing was read, the property keeps its value, nothing is reported and the load returns
    // false.
    if (read)
        target = std::move(value);
    CommitMutable(read);
    return read;
}

template <class T>
bool BaseAnimatedProperty<T>::LoadController(Deserializer& reader)
{
    // A stored controller is read back as samples, whatever kind wrote it. If loading fails, the
    // reference frees it.
    const Ref<Controller<T>> controller(new SampleController<T>);
    return controller->Load(reader) && AddController(controller);
}

template <class T>
bool BaseAnimatedProperty<T>::Save(Serializer& writer)
{
    if (!m_controller)
        return writer.WriteAttribute(detail::ValueId, GetValue());

    const Extras* extras = GetExtras();
    const bool hasWaiting = extras && !extras->waiting.IsEmpty();
    // Of several controllers only the one added first is written: with A and B waiting under C,
    // that is A. The current value is not written beside it.
    return (hasWaiting ? extras->waiting[0] : m_controller)->Save(writer);
}

template <class T>
void BaseAnimatedProperty<T>::Emit(MemoryTracer* tracer)
{
    const auto emit = [tracer](const Ref<Controller<T>>& controller) {
        tracer->EmitAllocation(sizeof(controller));
        controller->Emit(tracer);
    };

    if (HasExtras()) {
        for (const Ref<Controller<T>>& controller : GetExtras()->waiting)
            emit(controller);
    }
    if (m_controller)
        emit(m_controller);
}

#define ZANDEL_INSTANTIATE_ANIMATED_PROPERTY(T) template class BaseAnimatedProperty<T>;
// The member templates are defined in this source file, so a value type has to be in this list
// before other sources can link against its property.
ZANDEL_ANIMATED_VALUE_TYPES(ZANDEL_INSTANTIATE_ANIMATED_PROPERTY)
#undef ZANDEL_INSTANTIATE_ANIMATED_PROPERTY

void StringAnimatedProperty::Emit(MemoryTracer* tracer)
{
    BaseAnimatedProperty::Emit(tracer);
    // Counts 16-bit units, so a string of ten units adds 20 bytes.
    detail::EmitPropertyBytes(tracer, GetValue().GetLength() * sizeof(char16_t));
}

} // namespace lumora::zandel
