#pragma once
// Acts on a modal dialog as the operator would once it is up: from inside the event loop that runs it.
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

// The next modal dialog of class T on top gets `act`, once; a test whose dialog does not come within ten
// seconds fails.
template <class T> void WhenModal(std::function<void(T&)> act)
{
    auto* timer = new QTimer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, deadline] {
        auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        const bool up = dialog && dialog->isVisible();
        if (!up && std::chrono::steady_clock::now() < deadline) return;
        timer->stop();
        timer->deleteLater();
        if (up)
            act(*dialog);
        else
            ADD_FAILURE() << "no modal dialog came up";
    });
    timer->start(5);
}
