#pragma once
// Change notifications from the core to its hosts: std::function callbacks behind a
// small RAII handle that disconnects on destruction.

#include <functional>
#include <map>
#include <memory>

namespace brennix {

class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> disconnect) : m_disconnect(std::move(disconnect)) {}
    Subscription(Subscription&& other) noexcept : m_disconnect(std::move(other.m_disconnect)) {
        other.m_disconnect = nullptr;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            m_disconnect = std::move(other.m_disconnect);
            other.m_disconnect = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }
    void reset() {
        if (m_disconnect) m_disconnect();
        m_disconnect = nullptr;
    }

  private:
    std::function<void()> m_disconnect;
};

template <typename... Args>
class Signal {
  public:
    using Slot = std::function<void(Args...)>;

    [[nodiscard]] Subscription connect(Slot slot) {
        const int id = m_nextId++;
        (*m_slots)[id] = std::move(slot);
        std::weak_ptr<std::map<int, Slot>> slots = m_slots;
        return Subscription([slots, id] {
            if (auto alive = slots.lock()) alive->erase(id);
        });
    }

    // Whether no slot is connected (an argument that costs work can then be left unmade).
    bool empty() const { return m_slots->empty(); }

    // Calls the slots in the order they were connected.
    void emit(Args... args) const {
        if (m_slots->empty()) return;
        auto snapshot = *m_slots;
        for (auto& [id, slot] : snapshot) slot(args...);
    }

  private:
    std::shared_ptr<std::map<int, Slot>> m_slots = std::make_shared<std::map<int, Slot>>();
    int m_nextId = 0;
};

}  // namespace brennix
