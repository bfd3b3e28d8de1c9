#pragma once

#include <glib-object.h>
#include <glib.h>
#include <utility>

namespace tolvarin {

// Owns one reference to a GObject. adopt() takes over a reference the caller owns (a "transfer full"
// result); retain() adds one (a "transfer none" result). A floating reference is sunk on adoption, so that
// widgets kept here outlive their container.
template <typename T> class GObjectPtr {
  public:
    GObjectPtr() = default;
    static GObjectPtr adopt(T* object) {
        if (object != nullptr && g_object_is_floating(object)) {
            g_object_ref_sink(object);
        }
        return GObjectPtr(object);
    }
    static GObjectPtr retain(T* object) {
        if (object != nullptr) {
            g_object_ref(object);
        }
        return GObjectPtr(object);
    }

    GObjectPtr(const GObjectPtr& other) : object_(other.object_) {
        if (object_ != nullptr) {
            g_object_ref(object_);
        }
    }
    GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GObjectPtr() {
        if (object_ != nullptr) {
            g_object_unref(object_);
        }
    }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    explicit GObjectPtr(T* object) : object_(object) {}
    T* object_ = nullptr;
};

// Owns a GError and frees it.
class GErrorPtr {
  public:
    GErrorPtr() = default;
    GErrorPtr(const GErrorPtr&) = delete;
    GErrorPtr& operator=(const GErrorPtr&) = delete;
    ~GErrorPtr() { g_clear_error(&error_); }

    GError** out() { return &error_; }
    const char* message() const { return error_ != nullptr ? error_->message : "unknown error"; }
    explicit operator bool() const { return error_ != nullptr; }
    bool matches(GQuark domain, gint code) const { return g_error_matches(error_, domain, code) != FALSE; }

  private:
    GError* error_ = nullptr;
};

// Owns a string that GLib allocated.
class GCharPtr {
  public:
    explicit GCharPtr(gchar* text) : text_(text) {}
    GCharPtr(const GCharPtr&) = delete;
    GCharPtr& operator=(const GCharPtr&) = delete;
    ~GCharPtr() { g_free(text_); }

    const gchar* get() const { return text_; }

  private:
    gchar* text_;
};

} // namespace tolvarin
