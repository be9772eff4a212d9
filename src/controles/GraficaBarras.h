#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

// A small bar chart painted by itself: one bar per value with its label under it and its
// amount over it, the marked bars in the highlight colour. Enough for the twelve period
// totals of the review window, without a charting library.
class GraficaBarras : public QWidget
{
    Q_OBJECT

public:
    struct Barra {
        QString etiqueta;
        double valor = 0;
        bool marcada = false;
    };

    explicit GraficaBarras(QWidget* padre = nullptr);
    void FijarBarras(const QVector<Barra>& barras);
    const QVector<Barra>& Barras() const { return m_barras; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QVector<Barra> m_barras;
};
