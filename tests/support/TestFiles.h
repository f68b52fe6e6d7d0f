#pragma once

#include <cstdint>

#include <QByteArray>
#include <QFile>
#include <QString>

// A PCM WAV file built byte by byte, independent of the reader under test.
inline QByteArray PcmWaveBytes(int Channels, int Bits, int Rate, const QByteArray &Samples)
{
    auto U32 = [](QByteArray &B, std::uint32_t V) {
        for (int I = 0; I < 4; ++I)
            B.append(char((V >> (8 * I)) & 0xFF));
    };
    auto U16 = [](QByteArray &B, std::uint16_t V) {
        B.append(char(V & 0xFF));
        B.append(char(V >> 8));
    };
    const int BlockAlign = Channels * Bits / 8;
    QByteArray B("RIFF");
    U32(B, 36 + Samples.size() + Samples.size() % 2);  // "WAVE" + fmt chunk + data chunk header
    B.append("WAVEfmt ");
    U32(B, 16);
    U16(B, 1);
    U16(B, Channels);
    U32(B, Rate);
    U32(B, Rate * BlockAlign);
    U16(B, BlockAlign);
    U16(B, Bits);
    B.append("data");
    U32(B, Samples.size());
    B.append(Samples);
    if (Samples.size() % 2)
        B.append('\0');
    return B;
}

// Frames whose bytes differ from frame to frame, so that any reordering shows.
inline QByteArray RampSamples(int Bytes)
{
    QByteArray S(Bytes, '\0');
    for (int I = 0; I < Bytes; ++I)
        S[I] = char((I * 7 + I / 256) & 0xFF);
    return S;
}

inline bool WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QFile F(Path);
    return F.open(QIODevice::WriteOnly) && F.write(Bytes) == Bytes.size();
}

inline QByteArray ReadFile(const QString &Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}
