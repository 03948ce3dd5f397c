// The two comparisons of dotted game versions the launch flow uses.

function leadingNumber(piece: string): number | null {
  const digits = /^\d+/.exec(piece);
  return digits ? Number(digits[0]) : null;
}

// Pieces without leading digits drop out, so the following pieces move up.
function matchPieces(version: string): number[] {
  return version
    .split(".")
    .map(leadingNumber)
    .filter((n): n is number => n !== null);
}

// True when every piece the required version names equals the actual one: 1.53 matches
// 1.53.2.0 but neither 1.54.0.1 nor 1.5.
export function versionMatches(required: string | null | undefined, actual: string | null | undefined): boolean {
  if (!required) return true;
  if (actual == null) return false;
  const want = matchPieces(required);
  const have = matchPieces(actual);
  return want.length > 0 && want.every((piece, i) => have[i] === piece);
}

export function versionOlder(a: string | null | undefined, b: string | null | undefined): boolean {
  const left = (a ?? "0").split(".").map((p) => leadingNumber(p) ?? 0);
  const right = (b ?? "0").split(".").map((p) => leadingNumber(p) ?? 0);
  for (let i = 0; i < Math.max(left.length, right.length); i++) {
    const x = left[i] ?? 0;
    const y = right[i] ?? 0;
    if (x !== y) return x < y;
  }
  return false;
}
