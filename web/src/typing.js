// Whether the keyboard focus is in a text field, where keys belong to typing.
export const typingInField = () => {
  const el = document.activeElement;
  return Boolean(el && ['INPUT', 'SELECT', 'TEXTAREA'].includes(el.tagName));
};
