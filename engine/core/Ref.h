// Reference counting for engine objects. create() functions hand out autoreleased objects: the
// pool releases them at the end of the frame unless something (a parent node, the director, the
// action manager) retained them meanwhile.
#pragma once

#include <vector>

namespace engine {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

  public:
    Ref() = default;

  protected:
  private:
    unsigned refCount_ = 1;
};

// Releases, once, every object handed to it since the last drain.
class AutoreleasePool {
  public:
    static AutoreleasePool& getInstance();
    void add(Ref* object) { objects_.push_back(object); }
    void drain();

  private:
    std::vector<Ref*> objects_;
};

// Allocates T, runs init() and autoreleases it; deletes it and yields null when init() fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T(static_cast<Args&&>(args)...);
    if (!object) return nullptr;
    if (!object->init()) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
