#pragma once
// Codes of the on-screen keypad keys. The digits are their own values so a key
// code can be passed on as the digit it types.

#include <cstdint>

enum class VirtualKeyType : int32_t {
  CERO = 0,
  UNO = 1,
  DOS = 2,
  TRES = 3,
  CUATRO = 4,
  CINCO = 5,
  SEIS = 6,
  SIETE = 7,
  OCHO = 8,
  NUEVE = 9,
  BORRAR = 10,
  CHECK = 11,
  SKIP = 12,
  OPTION = 13,  // sent through a key it counts as a check
};
