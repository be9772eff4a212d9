#include "controles/GraficaBarras.h"

#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

GraficaBarras::GraficaBarras(QWidget* padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("Grafica"));
}

void GraficaBarras::FijarBarras(const QVector<Barra>& barras)
{
    m_barras = barras;
    update();
}

QSize GraficaBarras::sizeHint() const
{
    return {640, 220};
}

QSize GraficaBarras::minimumSizeHint() const
{
    return {240, 140};
}

void GraficaBarras::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& paleta = palette();
    p.fillRect(rect(), paleta.color(QPalette::Base));
    if (m_barras.isEmpty()) return;
    const QFontMetrics fm = fontMetrics();
    const int alto = fm.height();
    // The label row under the bars, the amount row over the tallest.
    const QRect area = rect().adjusted(8, alto + 8, -8, -(alto + 8));
    double mayor = 0;
    for (const Barra& b : m_barras)
        mayor = std::max(mayor, std::fabs(b.valor));
    const int n = int(m_barras.size());
    const double ancho = double(area.width()) / n;
    const double barra = std::max(4.0, ancho * 0.7);
    p.setPen(paleta.color(QPalette::Mid));
    p.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    const QLocale local;
    for (int i = 0; i < n; ++i) {
        const Barra& b = m_barras[i];
        const double x = area.left() + ancho * i + (ancho - barra) / 2;
        const double h = mayor > 0 ? area.height() * std::fabs(b.valor) / mayor : 0;
        const QRectF r(x, area.bottom() - h, barra, h);
        p.fillRect(r, b.marcada ? paleta.color(QPalette::Highlight)
                                : paleta.color(QPalette::Highlight).lighter(160));
        p.setPen(paleta.color(QPalette::Text));
        const QRectF columna(area.left() + ancho * i, 0, ancho, height());
        p.drawText(QRectF(columna.left(), area.bottom() + 4, ancho, alto), Qt::AlignCenter,
                   fm.elidedText(b.etiqueta, Qt::ElideRight, int(ancho)));
        // Thousands, so twelve amounts fit side by side.
        const QString cifra = local.toString(b.valor / 1000.0, 'f', 1) + QStringLiteral(" mil");
        p.drawText(QRectF(columna.left(), r.top() - alto - 2, ancho, alto), Qt::AlignCenter,
                   fm.elidedText(cifra, Qt::ElideRight, int(ancho)));
    }
}
