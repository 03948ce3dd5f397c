// Discord's speech-bubble face, drawn small for the rail and the support section.
export function DiscordGlyph() {
  return (
    <svg width="18" height="18" viewBox="0 0 24 24" aria-hidden="true" fill="currentColor">
      <path d="M4.5 5.5 9 4l.7 1.6h4.6L15 4l4.5 1.5c1.6 3 2.4 6.3 2.3 10.2-1.6 1.4-3.5 2.4-5.6 3l-1.1-1.9c.8-.3 1.5-.7 2.2-1.2-3.3 1.5-7.3 1.5-10.6 0 .7.5 1.4.9 2.2 1.2l-1.1 1.9c-2.1-.6-4-1.6-5.6-3-.1-3.9.7-7.2 2.3-10.2ZM8.8 10.6c-.9 0-1.6.8-1.6 1.8s.7 1.8 1.6 1.8 1.6-.8 1.6-1.8-.7-1.8-1.6-1.8Zm6.4 0c-.9 0-1.6.8-1.6 1.8s.7 1.8 1.6 1.8 1.6-.8 1.6-1.8-.7-1.8-1.6-1.8Z" />
    </svg>
  );
}
