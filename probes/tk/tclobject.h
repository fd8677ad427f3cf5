#pragma once

#include <tcl.h>

#include <utility>

// One reference to a Tcl object, held for as long as this lives: Tcl frees an object when its
// last reference goes, and an object given to Tcl_EvalObjv must be held by its caller.
class TclObject
{
public:
    TclObject() = default;
    explicit TclObject(Tcl_Obj *object) : m_object(object)
    {
        if (m_object)
            Tcl_IncrRefCount(m_object);
    }
    TclObject(TclObject &&other) noexcept : m_object(std::exchange(other.m_object, nullptr)) { }
    TclObject &operator=(TclObject &&other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    TclObject(const TclObject &) = delete;
    TclObject &operator=(const TclObject &) = delete;
    ~TclObject()
    {
        if (m_object)
            Tcl_DecrRefCount(m_object);
    }

    Tcl_Obj *get() const { return m_object; }

private:
    Tcl_Obj *m_object = nullptr;
};
