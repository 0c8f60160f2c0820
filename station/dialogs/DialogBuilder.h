#pragma once
// Builds the controls of a dialog template as children of a page or a dialog window, each at its place with
// its text and style. Picture buttons get faces drawn from their text.
#include "resources/templates/DialogTemplate.h"

#include <QRect>

#include <functional>
#include <map>

class CDialog;
class QWidget;

class DialogBuilder
{
public:
    using Factory = std::function<QWidget*(const fp::res::ControlTemplate& control, QWidget* parent)>;

    // The control of that id is made by the owner's factory, for a class of the owner's own.
    void Substitute(int id, Factory factory);
    // Every control of that kind is made by the factory, unless its id has a factory of its own.
    void Substitute(fp::res::ControlKind kind, Factory factory);

    // Makes the controls in template order (a later control lies above an earlier one) and sizes the parent
    // to the template. Returns the controls that have an id, by id.
    std::map<int, QWidget*> Build(const fp::res::DialogTemplate& dialog, QWidget* parent) const;
    // The same for a dialog window, which also takes the caption (or no frame) and the controls as its items;
    // push buttons 1 and 2 end it through its OK and cancel operations.
    void Build(const fp::res::DialogTemplate& dialog, CDialog& window) const;

    // A rectangle of the template in pixels: dialog units are mapped corner by corner, rounded to the
    // nearest.
    static QRect ToPixels(const fp::res::DialogTemplate& dialog, int x, int y, int cx, int cy);

private:
    QWidget* Make(const fp::res::ControlTemplate& control, QWidget* parent, QRect place) const;

    std::map<int, Factory> m_byId;
    std::map<fp::res::ControlKind, Factory> m_byKind;
};
