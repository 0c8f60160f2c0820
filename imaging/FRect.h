#pragma once
// A rectangle in the normalised frame (y up): a normalised one has left <= right and top >= bottom.

class CFRect
{
public:
    CFRect() = default;
    CFRect(float l, float t, float r, float b) : top(t), left(l), bottom(b), right(r) {}
    virtual ~CFRect() = default;
    CFRect(const CFRect&) = default;
    CFRect& operator=(const CFRect&) = default;

    float Width() const;
    float Height() const;
    void Normalize();

    float top = 0;
    float left = 0;
    float bottom = 0;
    float right = 0;
};
