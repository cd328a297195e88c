#pragma once
// A control array: like controls sharing one name, told apart by an index
// (which need not be contiguous: the main window's Command1 has 0, 1 and 3..9),
// with one handler per event that receives the Index.
//
//   ControlArray<CommandButton> Command1{this, {0, 1, 3, 4, 5, 6, 7, 8, 9}};
//   Command1.Click = [this](int Index) { Command1_Click(Index); };
//   Command1[6].Create(Frame5, 90, 705, 1235, 362);
//
// Each element's own event members are wired to the array's handlers; do not
// assign them directly.
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class Form;

template <class T>
class ControlArray {
public:
    ControlArray(Form* form, std::initializer_list<int> indices) {
        for (int index : indices) {
            auto element = std::make_unique<T>(form);
            Wire(*element, index);
            elements_.emplace(index, std::move(element));
        }
    }
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    // The element of this index; an index the array does not have throws
    // std::out_of_range (as the window system reports "control array element
    // does not exist").
    T& operator[](int index) { return *At(index); }
    const T& operator[](int index) const { return *At(index); }
    bool Contains(int index) const { return elements_.count(index) != 0; }

    // The indices in ascending order.
    std::vector<int> Indices() const {
        std::vector<int> out;
        for (const auto& [index, element] : elements_) out.push_back(index);
        return out;
    }
    int Count() const { return static_cast<int>(elements_.size()); }
    int LBound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
    int UBound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }

    // Events, each with the element's Index first.
    std::function<void(int Index)> Click;
    std::function<void(int Index)> DblClick;
    std::function<void(int Index)> Change;
    std::function<void(int Index, int Button, int Shift, float X, float Y)> MouseDown;
    std::function<void(int Index, int Button, int Shift, float X, float Y)> MouseMove;
    std::function<void(int Index, int Button, int Shift, float X, float Y)> MouseUp;
    std::function<void(int Index, int& KeyAscii)> KeyPress;

private:
    T* At(int index) const {
        auto it = elements_.find(index);
        if (it == elements_.end())
            throw std::out_of_range("control array element " + std::to_string(index) + " does not exist");
        return it->second.get();
    }

    void Wire(T& element, int index) {
        element.Click = [this, index] { if (Click) Click(index); };
        element.DblClick = [this, index] { if (DblClick) DblClick(index); };
        element.Change = [this, index] { if (Change) Change(index); };
        element.MouseDown = [this, index](int b, int s, float x, float y) { if (MouseDown) MouseDown(index, b, s, x, y); };
        element.MouseMove = [this, index](int b, int s, float x, float y) { if (MouseMove) MouseMove(index, b, s, x, y); };
        element.MouseUp = [this, index](int b, int s, float x, float y) { if (MouseUp) MouseUp(index, b, s, x, y); };
        element.KeyPress = [this, index](int& k) { if (KeyPress) KeyPress(index, k); };
    }

    std::map<int, std::unique_ptr<T>> elements_;
};

}  // namespace platform
