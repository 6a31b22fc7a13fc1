// Assets: shared, read-only data loaded by name (a path under assets/, e.g. "materials/deck.json"),
// cached, with one loader per asset type registered by the module that owns the type.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>

#include "engine/core/ref.h"

namespace pel {

class AssetError : public std::runtime_error {
public:
    explicit AssetError(const std::string& what) : std::runtime_error(what) {}
};

template <class T>
class Asset {
public:
    Asset() = default;
    Asset(std::shared_ptr<T> data, std::string name) : data_(std::move(data)), name_(std::move(name)) {}

    T* get() const { return data_.get(); }
    T& operator*() const { return *require(); }
    T* operator->() const { return require(); }
    explicit operator bool() const { return data_ != nullptr; }
    const std::string& name() const { return name_; }
    const std::shared_ptr<T>& shared() const { return data_; }

private:
    T* require() const
    {
        if (!data_) throw MissingReference("MissingReference: no asset set");
        return data_.get();
    }
    std::shared_ptr<T> data_;
    std::string name_;
};

class AssetLibrary {
public:
    // A loader gets the asset name and its full path; it throws AssetError with a clear reason.
    using Loader = std::function<std::shared_ptr<void>(const std::string& name, const std::string& path)>;

    template <class T>
    static void registerLoader(std::function<std::shared_ptr<T>(const std::string& name, const std::string& path)> loader)
    {
        addLoader(typeid(T), [loader](const std::string& name, const std::string& path) {
            return std::static_pointer_cast<void>(loader(name, path));
        });
    }

    // Loads (or returns the cached) asset; throws AssetError naming the asset when it cannot.
    template <class T>
    static Asset<T> load(const std::string& name)
    {
        return Asset<T>(std::static_pointer_cast<T>(loadUntyped(typeid(T), name)), name);
    }

    static bool hasLoader(std::type_index type);
    static std::shared_ptr<void> loadUntyped(std::type_index type, const std::string& name);

    // The folder that asset names are relative to (the build's assets/ unless set). Names that a
    // root set elsewhere does not hold are looked up in the build's assets/.
    static const std::string& root();
    static void setRoot(std::string root);
    static std::string pathOf(const std::string& name);
    static void clearCache();

private:
    static void addLoader(std::type_index type, Loader loader);
};

}
