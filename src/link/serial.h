// The serial transport: a modem or a cable, on a UART that we program ourselves or behind a FOSSIL driver.
#pragma once

#include "link/transport.h"

namespace tavro::link {

enum class SerialPortType { uart8250, uart16550, fossil };

inline SerialPortType serialPortType = SerialPortType::uart8250;

// Opens the port that the modem settings name, after closing the one that is open. False when the driver does not
// answer.
[[nodiscard]] bool serialOpen();
void serialClose();
// Makes the modem hang up. The next connection opens the port again.
void serialHangUp();

// Fails when the line will not take the byte.
void serialSendByte(u8 byte);
void modemSendString(std::string_view text);
[[nodiscard]] std::optional<u8> serialReceiveByte();
void serialFlushReceive();

[[nodiscard]] bool serialRingIndicator();
[[nodiscard]] bool serialCarrierDetect();

[[nodiscard]] Transport& serialTransport();

} // namespace tavro::link
