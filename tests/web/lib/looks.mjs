// Colour tests for what the game draws.
export const kColours = {
  // The underwater background: blue well above red.
  blue: ([r, g, b]) => b > 90 && b > r + 40,
  // The title's yellow letters.
  yellow: ([r, g, b]) => r > 190 && g > 150 && b < 110,
  black: ([r, g, b]) => r < 12 && g < 12 && b < 12,
};

// The title screen is up: mostly underwater blue with some yellow title, not a blank or black canvas.
export function looksLikeTitle(shares) {
  return shares.blue > 0.5 && shares.yellow > 0.005 && shares.black < 0.2;
}
