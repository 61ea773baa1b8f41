#pragma once

#include <QWidget>

#include <chrono>

// A tile of the benchmark's grid: a plain native child widget the play
// library paints into; counts the paints and keeps the time of the latest.
class BenchTile : public QWidget
{
public:
    explicit BenchTile(QWidget *parent = nullptr);

    int paints() const { return m_paints; }
    std::chrono::steady_clock::time_point lastPaint() const { return m_lastPaint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_paints = 0;
    std::chrono::steady_clock::time_point m_lastPaint;
};
