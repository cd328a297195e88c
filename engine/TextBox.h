#pragma once
#include <string>

namespace engine {
// The part of a rich-text box that the charset rewriters use.
class TextBox {
public:
    virtual ~TextBox() = default;
    virtual std::u16string Text() const = 0;
    virtual int SelStart() const = 0;
    virtual void SetSelStart(int start) = 0;
    virtual int SelLength() const = 0;
    virtual void SetSelLength(int length) = 0;
    virtual std::u16string SelText() const = 0;
    virtual void SetSelText(const std::u16string& text) = 0;
};
}
