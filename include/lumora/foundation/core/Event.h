#pragma once

#include <lumora/foundation/core/Function.h>
#include <lumora/foundation/diagnostics/Assert.h>
#include <lumora/foundation/threading/Mutex.h>

#include <atomic>

namespace lumora {

/// The policy of an event that any thread may subscribe to and fire. Subscribers run with its mutex held.
template <class Sig>
class event_Locks : public detail::callable<Sig> {
public:
    /// The event's recursive mutex, made on first use.
    Mutex* GetLock() const { return m_lock.Get(); }

protected:
    ScopedLock Guard() const { return ScopedLock(GetLock()); }

private:
    mutable LazyMutex m_lock;
};

/// The policy of an event that is used by one thread at a time.
template <class Sig>
class event_NoLocks : public detail::callable<Sig> {
protected:
    struct NoGuard {};
    static NoGuard Guard() { return {}; }
};

namespace detail {

/// A callable that is its own link in an event's list, so that a subscription is a single allocation.
template <class Sig>
class subscriber : public callable<Sig> {
public:
    subscriber* Clone() const override = 0;

    subscriber* next = nullptr;
};

} // namespace detail

/// A list of subscribers that are called, in the order in which they subscribed, whenever the event is fired.
///
///     Node::NodeAttached.Subscribe(this, &LinkNode::OnNodeAttached);
///     Node::NodeAttached(node);
///
/// Subscribers may change the list, or fire it again, from inside a call: one that is removed is not called any
/// more, one that is added waits for the next firing. The event does not keep subscribed objects alive, and has to
/// outlive its own firings. Firing never allocates, and is one inline test while nobody is subscribed.
template <class Sig, class Policy = event_Locks<Sig>>
class event;

/// An event for one thread at a time.
template <class Sig>
using unlocked_event = event<Sig, event_NoLocks<Sig>>;

template <class... A, class Policy>
class event<void(A...), Policy> final : public Policy {
public:
    constexpr event() = default;
    event(const event&) = delete;
    event& operator=(const event&) = delete;
    ~event() override
    {
        ZANDEL_ASSERT(!m_firing, "an event was destroyed while it fired");
        DeleteFromLast(First());
    }

    /// Subscribing a pair that is already subscribed changes nothing.
    template <class T, class Method, class Class>
    void Subscribe(T* object, Method Class::*member)
    {
        Add(MemberSubscriber<Class, Method>(object, member));
    }

    template <class T, class Method, class Class>
    void Unsubscribe(T* object, Method Class::*member)
    {
        Remove(MemberSubscriber<Class, Method>(object, member));
    }

    void Subscribe(void (*target)(A...)) { Add(detail::free_function<Subscriber>(target)); }
    void Unsubscribe(void (*target)(A...)) { Remove(detail::free_function<Subscriber>(target)); }

    bool HasSubscribers() const { return First(); }

    void Invoke(A... args) const override
    {
        if (HasSubscribers())
            Fire(args...);
    }

    void operator()(A... args) const { Invoke(args...); }

    event* Clone() const override
    {
        [[maybe_unused]] const auto guard = this->Guard();
        event* copy = new event;
        for (const Subscriber* subscriber = First(); subscriber; subscriber = subscriber->next)
            copy->Add(*subscriber);
        return copy;
    }

    int GetType() const override { return CallableType::Event; }
    bool IsEqual(const detail::callable<void(A...)>& other) const override { return other.GetTarget() == this; }

private:
    using Subscriber = detail::subscriber<void(A...)>;

    template <class Class, class Method>
    using MemberSubscriber =
        detail::member_function<Subscriber, detail::object_pointer<Class, Method, A...>, Method Class::*>;

    /// A walk over the list that is in progress. It lives on the stack; changes to the list keep it valid.
    struct Firing {
        explicit Firing(const event& fired) : owner(fired), outer(fired.m_firing), next(fired.First())
        {
            owner.m_firing = this;
        }

        ~Firing()
        {
            owner.m_firing = outer;
            if (removed) [[unlikely]]
                DeleteFromLast(removed);
        }

        const event& owner;
        Firing* const outer;
        Subscriber* next;
        Subscriber* end = nullptr;     ///< The first subscriber added since the walk began.
        Subscriber* removed = nullptr; ///< Outermost walk only: unsubscribed, but possibly still running.
    };

    void Fire(A... args) const
    {
        [[maybe_unused]] const auto guard = this->Guard();
        for (Firing firing(*this); firing.next != firing.end;) {
            const Subscriber* subscriber = firing.next;
            firing.next = subscriber->next;
            subscriber->Invoke(args...);
        }
    }

    void Add(const Subscriber& wanted)
    {
        [[maybe_unused]] const auto guard = this->Guard();
        const auto [last, found] = Find(wanted);
        if (found)
            return;

        Subscriber* added = wanted.Clone();
        Link(last, added);
        for (Firing* firing = m_firing; firing; firing = firing->outer) {
            if (!firing->end)
                firing->end = added;
            if (!firing->next)
                firing->next = added;
        }
    }

    void Remove(const Subscriber& wanted)
    {
        if (!HasSubscribers())
            return;

        [[maybe_unused]] const auto guard = this->Guard();
        const auto [previous, found] = Find(wanted);
        if (!found)
            return;

        Link(previous, found->next);
        Firing* outermost = nullptr;
        for (Firing* firing = m_firing; firing; firing = firing->outer) {
            if (firing->next == found)
                firing->next = found->next;
            if (firing->end == found)
                firing->end = found->next;
            outermost = firing;
        }
        if (outermost)
            found->next = std::exchange(outermost->removed, found);
        else
            delete found;
    }

    /// The subscriber equal to `wanted`, or null for the end of the list, and the one before it.
    std::pair<Subscriber*, Subscriber*> Find(const Subscriber& wanted) const
    {
        Subscriber* previous = nullptr;
        Subscriber* current = First();
        while (current && !current->IsEqual(wanted))
            previous = std::exchange(current, current->next);
        return {previous, current};
    }

    void Link(Subscriber* previous, Subscriber* next)
    {
        if (previous)
            previous->next = next;
        else
            m_first.store(next, std::memory_order_relaxed);
    }

    static void DeleteFromLast(Subscriber* first)
    {
        Subscriber* reversed = nullptr;
        while (first)
            reversed = std::exchange(first, std::exchange(first->next, reversed));
        while (reversed)
            delete std::exchange(reversed, reversed->next);
    }

    Subscriber* First() const { return m_first.load(std::memory_order_relaxed); }

    /// Atomic so that it can be tested for null without the lock; these relaxed accesses are plain moves.
    std::atomic<Subscriber*> m_first = nullptr;
    mutable Firing* m_firing = nullptr;
};

} // namespace lumora
