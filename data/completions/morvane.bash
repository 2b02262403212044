# bash completion for morvane                              -*- shell-script -*-

_morvane_keys()
{
    local prefix=${cur%"${cur##*+}"} key
    local -a keys=(f{1..24} {a..z} {0..9} num{0..9} space enter return tab esc escape
        backspace bksp insert ins delete del home end pgup pageup pgdn pagedown
        left up right down pause break print prtsc printscreen scrolllock numlock
        capslock apps menu)
    COMPREPLY=()
    local -
    shopt -s nocasematch
    for key in ctrl+ alt+ shift+ win+ "${keys[@]}"; do
        [[ $prefix == *"$key"* ]] && continue
        [[ $prefix$key == "$cur"* ]] && COMPREPLY+=("$prefix$key")
    done
    [[ ${COMPREPLY[*]} == *+ ]] && compopt -o nospace
}

_morvane()
{
    local cur prev words cword
    _init_completion || return

    case $prev in
        --play | --record)
            _filedir mvs
            return
            ;;
        --schedule)
            _filedir sch
            return
            ;;
        --screen)
            _filedir '@(bmp|png)'
            return
            ;;
        --stop-key)
            _morvane_keys
            return
            ;;
        --backend)
            COMPREPLY=($(compgen -W 'x11 wayland' -- "$cur"))
            return
            ;;
        --times | --seconds | --every | --window)
            return
            ;;
    esac

    local word
    for word in "${words[@]:1:cword-1}"; do
        if [[ $word == --check ]]; then
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W '--' -- "$cur")) || _filedir mvs
            return
        fi
    done

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--play --times --repeat --every --gentle --window
            --stop-key --backend --release --dry-run --screen --record --moves --seconds
            --schedule --check --desktop --help --version' -- "$cur"))
        return
    fi
    _filedir mvs
}
complete -F _morvane morvane

# ex: filetype=sh
